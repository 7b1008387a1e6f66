// Whole level runs of the shipped game, headless: the steady press, the decision inside the last kill,
// the result panel, the analytics lines and the button that starts the next run. The shipped levels
// themselves, with their pieces placed as the level tools place them, are played in tests/tools.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/Graphic.h"
#include "game/firing/Gun.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "game/shell/PrefsKeys.h"
#include "game/shell/PublisherSdk.h"
#include "tests/game/support/GameSession.h"
#include "tests/game/support/SteadyLevels.h"

namespace {

constexpr float kDt = engine::Time::kHeadlessFrameTime;

std::vector<nlohmann::json> AnalyticsLines(const test::GameSession& g) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(g.eng.data().path() / PublisherSdk::kEventsFile);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

size_t IndexOf(const test::GameSession& g, const std::string& event, const std::string& name = "") {
    for (size_t i = 0; i < g.events.size(); ++i)
        if (g.events[i]["event"] == event && (name.empty() || g.events[i]["name"] == name)) return i;
    return g.events.size();
}

using test::Health;
using test::SteadyLevelOneArrivals;

}  // namespace

TEST(LevelRun, ExactlyTheHealthWinsAndOneArrivalShortLoses) {
    // Level 1 brings all its projectiles (every shot through a x2 gate) to the destination.
    const int arrivals = SteadyLevelOneArrivals();
    for (int health : {arrivals, arrivals + 1}) {
        SCOPED_TRACE(health);
        bool win = health == arrivals;
        test::GameSession g(test::SteadyPressLevels(Health(health)));
        int storedWhenPanelOpens = -1;
        g.onEvent = [&](const nlohmann::json& e) {
            if (e["event"] == "panel") storedWhenPanelOpens = g.eng->prefs().GetInt(PrefsKeys::LevelCount, -1);
        };
        ASSERT_EQ(g.PlayRunHolding(), win ? "victory" : "lose");
        g.onEvent = nullptr;

        auto decision = g.Events("decision");
        ASSERT_EQ(decision.size(), 1u);
        EXPECT_EQ(decision[0]["count"], arrivals);
        EXPECT_EQ(decision[0]["win"], win);
        auto panel = g.Events("panel")[0];
        if (win) {
            // The counter is stored before the panel opens, 1 s of game time after the decision.
            EXPECT_EQ(storedWhenPanelOpens, 1);
            float waited = panel["t"].get<float>() - decision[0]["t"].get<float>();
            EXPECT_GE(waited, 1.0f - 1e-4f);
            EXPECT_LT(waited, 1.0f + kDt);
            EXPECT_TRUE(Managers::UI->victoryPanel()->gameObject().activeSelf());
            // The SDK hears first on a win.
            EXPECT_LT(IndexOf(g, "sdk", "level_completed"), IndexOf(g, "sound", "win"));
        } else {
            EXPECT_EQ(storedWhenPanelOpens, -1) << "a loss stores nothing";
            EXPECT_EQ(panel["frame"].get<long>(), decision[0]["frame"].get<long>() + 1);
            EXPECT_TRUE(Managers::UI->losePanel()->gameObject().activeSelf());
            // ... and last on a loss.
            EXPECT_LT(IndexOf(g, "sound", "lose"), IndexOf(g, "sdk", "level_failed"));
        }
        EXPECT_EQ(LevelManager::CurrentLevel, win ? 1 : 0);

        auto lines = AnalyticsLines(g);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["event"], "level_started");
        EXPECT_EQ(lines[1]["event"], win ? "level_completed" : "level_failed");
        for (auto& l : lines) {
            EXPECT_EQ(l["level"], 1);
            EXPECT_GT(l["time"].get<long long>(), 1700000000LL);
        }

        // Every projectile that came into play was killed exactly once, and nothing is left.
        int clones = 0;
        for (auto& m : g.Events("multiply")) clones += m["clones"].get<int>();
        EXPECT_EQ(g.Count("kill"), g.Count("shot") + static_cast<size_t>(clones));
        // Each shot passes the gate once; clones never trigger the gate that made them.
        EXPECT_EQ(g.Count("multiply"), g.Count("shot"));
        EXPECT_EQ(g.LiveProjectiles(), 0);
        EXPECT_EQ(Managers::Fire->currentBulletsOnGround(), 0);
    }
}

TEST(LevelRun, TheLastArrivalDecidesInsideItsKillBeforeTheStackReacts) {
    const int arrivals = SteadyLevelOneArrivals();
    test::GameSession g(test::SteadyPressLevels(Health(arrivals)));
    ASSERT_EQ(g.PlayRunHolding(), "victory");
    size_t decision = IndexOf(g, "decision");
    ASSERT_LT(decision, g.events.size());
    // The last arrival, its kill, the decision, and only then the stack's reaction to that same arrival.
    EXPECT_EQ(g.events[decision - 2]["event"], "arrival");
    EXPECT_EQ(g.events[decision - 2]["count"], arrivals);
    EXPECT_EQ(g.events[decision - 1]["event"], "kill");
    EXPECT_EQ(g.events[decision - 1]["frame"], g.events[decision]["frame"]);
    bool reactionAfter = false;
    for (size_t i = decision + 1; i < g.events.size(); ++i)
        if (g.events[i]["event"] == "sound" && g.events[i]["name"] == "end_collision") reactionAfter = true;
    EXPECT_TRUE(reactionAfter);
}

TEST(LevelRun, EndLevelActsOncePerRunAndRepeatedNotificationsChangeNothingElse) {
    for (bool firstIsWin : {true, false}) {
        SCOPED_TRACE(firstIsWin);
        test::GameSession g;
        Managers::Game->EndLevel(firstIsWin);
        Managers::Game->EndLevel(!firstIsWin);
        // The count falling below zero with the gun "empty" notifies again: more decisions, no more ends.
        Managers::Fire->OnProjectileRemoved();
        g.eng.Frames(90);
        EXPECT_EQ(g.Count("sdk"), 2u) << "level_started and one result";
        EXPECT_EQ(g.Events("sdk").back()["name"], firstIsWin ? "level_completed" : "level_failed");
        EXPECT_EQ(g.Count("panel"), 1u);
        EXPECT_EQ(LevelManager::CurrentLevel, firstIsWin ? 1 : 0);
        EXPECT_EQ(g.Count("decision"), 0u) << "the gun still holds projectiles";
    }
}

TEST(LevelRun, TheButtonRetriesAfterALossAndAdvancesAfterAWin) {
    // The shipped level 1 is lost by a plain hold with its piece where the level puts it.
    test::GameSession g;
    const std::string shots = std::to_string(test::ShippedShots());
    Level* first = Managers::Levels->currentSubLevel();
    ASSERT_EQ(g.PlayRunHolding(), "lose");
    g.ClickPanelButton();
    Level* retry = Managers::Levels->currentSubLevel();
    ASSERT_NE(retry, nullptr);
    EXPECT_NE(retry, first) << "a fresh copy of the level";
    auto loaded = g.Events("level_loaded");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1]["number"], 1);
    EXPECT_FALSE(Managers::UI->losePanel()->gameObject().activeSelf());
    EXPECT_FALSE(Managers::UI->victoryPanel()->gameObject().activeSelf());
    EXPECT_EQ(Managers::UI->bulletCount()->text, shots + "/" + shots);
    EXPECT_EQ(Managers::UI->levelCount()->text, "LEVEL 1");
    EXPECT_EQ(retry->mainGun()->remainingBulletText()->text, shots);
    EXPECT_EQ(Managers::Fire->currentLoadedBullets(), test::ShippedShots());

    // A won run: the button then loads the next level.
    Managers::Game->EndLevel(true);
    g.RunUntil([&] { return Managers::UI->victoryPanel()->gameObject().activeSelf(); }, 120);
    g.ClickPanelButton();
    loaded = g.Events("level_loaded");
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[2]["number"], 2);
    EXPECT_EQ(loaded[2]["counter"], 1);
    EXPECT_EQ(Managers::UI->levelCount()->text, "LEVEL 2");
}

TEST(LevelRun, ARestartMidRunClearsTheProjectilesWithoutCountingThem) {
    test::GameSession g;
    g.Press();
    g.eng.Frames(90);
    g.Release();
    g.eng.Frames(1);
    ASSERT_GT(g.LiveProjectiles(), 0);
    size_t kills = g.Count("kill");
    Managers::InitializeAll();
    g.eng.Frames(1);
    EXPECT_EQ(Managers::Prefabs->bulletParent()->childCount(), 0);
    EXPECT_EQ(g.Count("kill"), kills) << "cleared projectiles are not kills";
    EXPECT_EQ(Managers::Fire->currentBulletsOnGround(), 0);
    EXPECT_EQ(Managers::Fire->currentLoadedBullets(), test::ShippedShots());
    // Exactly one level object is left under the level manager.
    EXPECT_EQ(Managers::Levels->transform().childCount(), 1);
}

TEST(LevelRun, TwoRunsInARowGoFromLevelOneToLevelTwo) {
    // A stack level 1 just beats; level 2 brings more.
    test::GameSession g(test::SteadyPressLevels(Health(SteadyLevelOneArrivals())));
    size_t atStart = g.eng.scene().objectCount();
    ASSERT_EQ(g.PlayRunHolding(), "victory");
    g.ClickPanelButton();
    ASSERT_EQ(g.PlayRunHolding(), "victory");
    // Both runs' destroy effects played; each removed itself, so the scene is back to one level's worth.
    g.eng.Frames(90);
    EXPECT_LE(g.eng.scene().objectCount(), atStart + 2) << "level 2 has no more objects than level 1";
    auto loaded = g.Events("level_loaded");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1]["number"], 2);
    auto lines = AnalyticsLines(g);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2]["event"], "level_started");
    EXPECT_EQ(lines[2]["level"], 2);
    EXPECT_EQ(lines[3]["event"], "level_completed");
    EXPECT_EQ(g.eng->prefs().GetInt(PrefsKeys::LevelCount), 2);
}
