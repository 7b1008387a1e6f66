// The shipped levels as designed, played in the game session of the level-loop tests: every level of
// the cycle is lost by holding the gun with nothing moved and won by the same hold with its pieces
// placed at the committed winning setting, as the level tools place them.
#include <gtest/gtest.h>

#include <fstream>

#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "game/shell/PrefsKeys.h"
#include "tests/game/support/GameSession.h"
#include "tools/levels/Autoplay.h"

TEST(LevelRun, TheShippedLevelsPlayAsDesigned) {
    const nlohmann::json solutions = nlohmann::json::parse(std::ifstream(std::filesystem::path(SWARMSHOT_CONTENT_DIR) / "Levels/solutions.json"));
    const int total = test::ShippedField("scenes/Game.json", "LevelManager", "_totalLevels").get<int>();
    ASSERT_GE(total, 1);
    for (int number = 1; number <= total; ++number)
        for (bool placed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "level " << number << (placed ? ", committed setting" : ", nothing moved"));
            test::GameSession g({}, false);
            g.eng->prefs().SetInt(PrefsKeys::LevelCount, number - 1);
            g.Boot();
            ASSERT_EQ(g.Events("level_loaded").back()["number"], number);
            Level* level = Managers::Levels->currentSubLevel();
            ASSERT_NE(level, nullptr);
            std::vector<levels::Piece> pieces = levels::PlacePieces(level->gameObject(), std::nullopt);
            if (placed) {
                std::string why;
                auto setting = levels::StoredSetting(solutions, number, pieces, why);
                ASSERT_TRUE(setting) << why;
                levels::PlacePieces(level->gameObject(), setting);
            }
            g.eng.Frames(1);
            auto at = levels::GunPressPoint(level->gameObject());
            ASSERT_TRUE(at);
            g.input.Press(*at);
            const bool shown = g.RunUntil([&] { return g.Count("panel") > 0; });
            g.Release();
            ASSERT_TRUE(shown) << "undecided";
            EXPECT_EQ(g.Events("panel").front()["which"], std::string(placed ? "victory" : "lose"));
            // Decided within about fifteen seconds of the first press.
            ASSERT_EQ(g.Count("decision"), 1u);
            EXPECT_LT(g.Events("decision")[0]["t"].get<float>(), 20.0f);
            int clones = 0;
            for (auto& m : g.Events("multiply")) clones += m["clones"].get<int>();
            EXPECT_EQ(g.Count("kill"), g.Count("shot") + static_cast<size_t>(clones)) << "every projectile killed once";
        }
}
