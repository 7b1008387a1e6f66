// The game scene's composition root: the managers it finds, the order it starts them in, and what a
// missing one does.
#include <gtest/gtest.h>

#include "engine/assets/ContentError.h"
#include "engine/assets/TypeRegistry.h"
#include "game/firing/FireManager.h"
#include "game/firing/PrefabManager.h"
#include "game/interaction/ThemeManager.h"
#include "game/level/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/UIManager.h"
#include "game/presentation/AudioManager.h"
#include "game/shell/CoinManager.h"
#include "game/shell/Managers.h"
#include "game/shell/PrefsKeys.h"
#include "tests/support/TestEngine.h"

namespace {

std::vector<std::string> g_order;

// Each manager type, seen through a subclass that notes when its Initialize runs. The managers of a
// level run need a level, a HUD and a gun, which this bare scene has not; the shipped scene runs them
// (TheShippedGameSceneBootsAndRuns, tests/game/level).
template <class Base>
class Observed : public Base {
public:
    // The bare scene sets no fields, and none are read here: list none, so no reference is required.
    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>&) {}

    void Initialize() override {
        g_order.push_back(Base::typeInfo() ? Base::typeInfo()->name : "?");
        if constexpr (std::is_same_v<Base, CoinManager> || std::is_same_v<Base, ThemeManager> || std::is_same_v<Base, AudioManager>)
            Base::Initialize();
    }
};
#define OBSERVE(T)                     \
    class Observed##T : public Observed<T> {}; \
    SWARM_REGISTER_TYPE_NAMED(Observed##T, T##Observed)
OBSERVE(GameManager);
OBSERVE(PrefabManager);
OBSERVE(LevelManager);
OBSERVE(UIManager);
OBSERVE(FireManager);
OBSERVE(ThemeManager);
OBSERVE(CoinManager);
OBSERVE(AudioManager);

std::string ManagersScene(const std::string& skip = "", bool inactiveFire = false) {
    // Declared in a different order from the start-up order, some on the root, some on children.
    std::string s = R"({ "name": "Game", "objects": [ { "name": "Managers", "components": [ { "type": "Managers" })";
    for (const char* m : {"AudioManager", "CoinManager"})
        if (skip != m) s += std::string(R"(, { "type": ")") + m + R"(Observed" })";
    s += R"( ], "children": [)";
    bool first = true;
    for (const char* m : {"FireManager", "UIManager", "ThemeManager", "GameManager", "PrefabManager", "LevelManager"}) {
        if (skip == m) continue;
        if (!first) s += ",";
        first = false;
        bool inactive = inactiveFire && std::string(m) == "FireManager";
        s += std::string(R"({ "name": ")") + m + R"(", "active": )" + (inactive ? "false" : "true") +
             R"(, "components": [ { "type": ")" + m + R"(Observed" } ] })";
    }
    s += "] } ] }";
    return s;
}

}  // namespace

TEST(Managers, StartUpFindsEveryManagerAndInitialisesThemInTheFixedOrder) {
    test::TestEngine eng;
    eng->prefs().SetInt(PrefsKeys::LevelCount, 5);
    eng.content().Write("scenes/Game.json", ManagersScene());
    g_order.clear();
    eng->SetTargetFrameRate(30);
    eng->LoadScene("scenes/Game.json");

    EXPECT_EQ(g_order, (std::vector<std::string>{"LevelManagerObserved", "GameManagerObserved", "ThemeManagerObserved",
                                                 "PrefabManagerObserved", "UIManagerObserved", "FireManagerObserved",
                                                 "CoinManagerObserved", "AudioManagerObserved"}));
    EXPECT_EQ(eng->time().targetFrameRate, 60);
    EXPECT_NE(Managers::Game, nullptr);
    EXPECT_NE(Managers::Audio, nullptr);
    EXPECT_EQ(CoinManager::Coins, 0) << "no coins stored means 0";

    // The result panel's button runs the same sequence again.
    g_order.clear();
    eng->prefs().SetInt(PrefsKeys::Coins, 12);
    Managers::InitializeAll();
    EXPECT_EQ(g_order.size(), 8u);
    EXPECT_EQ(g_order.front(), "LevelManagerObserved");
    EXPECT_EQ(CoinManager::Coins, 12);
}

TEST(Managers, AMissingOrInactiveManagerIsAStartUpErrorNamingIt) {
    struct Case {
        std::string skip;
        bool inactiveFire;
        const char* named;
    };
    const Case cases[] = {{"ThemeManager", false, "ThemeManager"}, {"CoinManager", false, "CoinManager"}, {"", true, "FireManager"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        test::TestEngine eng;
        eng.content().Write("scenes/Game.json", ManagersScene(c.skip, c.inactiveFire));
        g_order.clear();
        try {
            eng->LoadScene("scenes/Game.json");
            ADD_FAILURE() << "started without " << c.named;
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("missing ") + c.named), std::string::npos) << e.what();
        }
        EXPECT_TRUE(g_order.empty()) << "no manager initialised";
    }
}

TEST(Managers, TheShippedGameSceneBootsAndRuns) {
    test::TestEngine eng(SWARMSHOT_CONTENT_DIR);
    eng->LoadScene(0);
    eng.Frames(120);
    EXPECT_NE(Managers::Levels, nullptr);
    EXPECT_EQ(eng->activeSceneIndex(), 1) << "the loader brings in the game scene";
    EXPECT_EQ(eng->time().targetFrameRate, 60);
}
