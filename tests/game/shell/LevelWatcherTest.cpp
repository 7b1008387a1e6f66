// Live level editing: the shipped game on a copy of its content, its level file and a template it uses
// edited between frames as a designer's editor saves them, well and badly.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "game/firing/FireManager.h"
#include "game/firing/Gun.h"
#include "game/level/LevelManager.h"
#include "game/shell/LevelWatcher.h"
#include "tests/game/support/GameSession.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kLevel = "Levels/Easy/New/Level_1 Variant.json";

struct LevelWatcherTest : ::testing::Test {
    // The edit changes nothing: it makes the session play on a copy of the content that the test may write.
    test::GameSession s{test::SetField(kLevel, "Level", "_difficulty", "data/Easy.json"), false};
    LevelWatcher watcher;
    int saves = 0;

    void SetUp() override {
        s.onEvent = [this](const json& e) { watcher.OnEvent(e); };
        s.Boot();
        s.eng.Frames(5);
    }
    fs::path File(const std::string& path) { return s.eng->resources().contentRoot() / path; }
    json Read(const std::string& path) { return json::parse(std::ifstream(File(path))); }
    // Writes a file as an editor saves it; each save a second later than the last, so even a file system
    // with coarse times sees it change.
    void Save(const std::string& path, const std::string& text) {
        std::ofstream(File(path), std::ios::trunc) << text;
        fs::last_write_time(File(path), fs::file_time_type::clock::now() + std::chrono::seconds(++saves));
    }
    engine::Object* LevelInPlay() { return &Managers::Levels->currentSubLevel()->gameObject(); }
    engine::Object* Child(engine::Object* parent, const std::string& name) {
        for (engine::Transform* t : parent->transform.children())
            if (t->gameObject().name() == name) return &t->gameObject();
        return nullptr;
    }
    int ShotsFrom(size_t from) { return static_cast<int>(s.Count("shot", from)); }
};

TEST_F(LevelWatcherTest, AnEditRestartsTheRunFromTheNewFilesAndABadOneIsShownWhileTheLastGoodLevelPlaysOn) {
    ASSERT_EQ(watcher.levelPath(), kLevel);
    EXPECT_FALSE(watcher.Check(*s.eng)) << "nothing changed yet";

    // A run under way: shots fired, then the floor of the level moved in its file.
    s.Press();
    s.eng.Frames(40);
    s.Release();
    ASSERT_GT(ShotsFrom(0), 0);
    engine::WeakRef<engine::Object> before = LevelInPlay()->Weak();
    json level = Read(kLevel);
    const std::string good = level.dump(1);
    level["children"][0]["position"] = {0.0, -0.1, 12.5};
    Save(kLevel, level.dump(1));
    size_t mark = s.events.size();
    ASSERT_TRUE(watcher.Check(*s.eng));
    s.eng.Frames(2);
    EXPECT_EQ(s.Count("level_loaded", mark), 1u) << "the level run starts again";
    EXPECT_FALSE(before) << "the old level is gone";
    EXPECT_FLOAT_EQ(Child(LevelInPlay(), "Floor")->transform.localPosition().z, 12.5f);
    EXPECT_EQ(Managers::Fire->currentLoadedBullets(), Managers::Fire->totalBullets()) << "a fresh gun";
    EXPECT_FALSE(watcher.Check(*s.eng));

    // A template the level uses: its copies in the new run are built from the saved file.
    json gun = Read("templates/MainGun.json");
    gun["components"][0]["size"] = {2.5, 0.8, 1.2};
    Save("templates/MainGun.json", gun.dump(1));
    ASSERT_TRUE(watcher.Check(*s.eng));
    s.eng.Frames(2);
    auto* gunCollider = LevelInPlay()->GetComponentInChildren<MainGun>()->gameObject().GetComponent<engine::BoxCollider>();
    EXPECT_FLOAT_EQ(gunCollider->size().x, 2.5f);

    // Bad edits, of the level and of the template: the error is logged and shown over the game, the level
    // in play stays and still plays; the same bad file is not tried again until it is saved again.
    const std::pair<const char*, std::string> bad[] = {
        {kLevel, good.substr(0, good.size() / 2)},
        {"templates/MainGun.json", R"({ "name": "MainGun", "components": [ { "type": "MainGun", "_rate": 3 } ] })"},
    };
    for (const auto& [path, text] : bad) {
        SCOPED_TRACE(path);
        engine::Object* playing = LevelInPlay();
        int id = playing->GetInstanceID();
        const std::string saved = Read(path).dump(1);
        Save(path, text);
        engine::LogCapture log;
        mark = s.events.size();
        ASSERT_TRUE(watcher.Check(*s.eng));
        EXPECT_NE(watcher.error().find(path), std::string::npos) << watcher.error();
        EXPECT_TRUE(log.Contains("content error")) << log.Text();
        ASSERT_NE(watcher.errorText(), nullptr);
        EXPECT_TRUE(watcher.errorText()->gameObject().activeInHierarchy());
        EXPECT_NE(watcher.errorText()->text.find("Content error"), std::string::npos);
        EXPECT_FALSE(watcher.Check(*s.eng));
        s.Press();
        s.eng.Frames(30);
        s.Release();
        s.eng.Frames(1);
        EXPECT_EQ(s.Count("level_loaded", mark), 0u);
        EXPECT_EQ(LevelInPlay()->GetInstanceID(), id);
        EXPECT_FALSE(LevelInPlay()->destroyed());
        EXPECT_GT(ShotsFrom(mark), 0) << "the last good level still plays";

        // Mended: it loads, and the message goes.
        Save(path, saved);
        mark = s.events.size();
        ASSERT_TRUE(watcher.Check(*s.eng));
        s.eng.Frames(1);
        EXPECT_EQ(s.Count("level_loaded", mark), 1u);
        EXPECT_TRUE(watcher.error().empty());
        EXPECT_FALSE(watcher.errorText()->gameObject().activeInHierarchy());
    }
}

}  // namespace
