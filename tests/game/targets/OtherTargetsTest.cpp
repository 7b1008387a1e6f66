// The tower, boss and gun targets: the tower's and boss's formulas (health 0 included), the boss's
// outcome, a gun target that logs its error and never decides, and any target at a destination.
#include <gtest/gtest.h>

#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "game/targets/OtherTargets.h"
#include "tests/game/support/GameSession.h"
#include "tests/game/support/TrackFixture.h"

using namespace engine;

namespace {
using TargetTest = test::TrackFixture;
}

TEST_F(TargetTest, TheTowerPillarBlendsBetweenItsHeightsByArrivalsOverHealth) {
    struct Case {
        int health;
        float minY, maxY;
        int count;
        float wantY;
    };
    const Case cases[] = {
        {4, -2, 0, 1, -0.5f},  // a quarter of the way down
        {4, -2, 0, 4, -2},     // at the health: the low height
        {4, -2, 0, 9, -2},     // beyond it: stays there
        {0, -2, 0, 3, 0},      // no health: the high height on every arrival
        {2, 3, 1, 1, 2},       // low height above the high one: it rises
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "health " << c.health << " count " << c.count);
        Object& obj = PlaceWith("templates/EndTower.json", {x += 10, 0, 0},
                                {{"EndTower._initialHealth", c.health}, {"EndTower._minYpos", c.minY}, {"EndTower._maxYpos", c.maxY}});
        EndTower& tower = *obj.GetComponent<EndTower>();
        tower.pillar()->SetLocalPosition({0.7f, 5, -0.3f});
        g.eng.Frames(1);
        Projectile& p = Fire(obj.transform.position() - kOrigin + Vec3(0, 0, -5), Vectors::Forward, 0);
        tower.OnTriggerProjectile(p, c.count);
        EXPECT_EQ(tower.pillar()->localPosition(), Vec3(0.7f, 5, -0.3f)) << "the move is a tween";
        g.eng.Frames(15);
        EXPECT_EQ(tower.pillar()->localPosition(), Vec3(0, c.wantY, 0)) << "X and Z go to 0";
    }
}

TEST_F(TargetTest, TheBossBarFallsWithArrivalsAndStaysEmptyWithHealthZero) {
    struct Case {
        int health;
        std::vector<float> bars;  // after arrivals 1, 2, 3, ...
    };
    const Case cases[] = {{4, {0.75f, 0.5f, 0.25f, 0, 0}}, {0, {0, 0}}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        Object& obj = PlaceWith("templates/EndBoss.json", {x += 10, 0, 0}, {{"EndBoss._initialHealth", c.health}});
        EndBoss& boss = *obj.GetComponent<EndBoss>();
        EXPECT_EQ(boss.slider()->value(), boss.slider()->maxValue) << "full at creation";
        g.eng.Frames(1);
        for (size_t i = 0; i < c.bars.size(); ++i) {
            Projectile& p = Fire({x, 1, static_cast<float>(i)}, Vectors::Forward, 0);
            boss.OnTriggerProjectile(p, static_cast<int>(i) + 1);
            EXPECT_FLOAT_EQ(boss.slider()->value(), c.bars[i]) << "arrival " << i + 1;
            EXPECT_EQ(obj.FindChild("Hit")->transform.position(), p.transform().position());
        }
    }
}

TEST_F(TargetTest, ALostLevelFiresTheBossDieTriggerAndAWonOneEmptiesItsBar) {
    struct Case {
        int count;
        bool dies;
    };
    float x = 0;
    for (Case c : {Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.count);
        Object& obj = PlaceWith("templates/EndBoss.json", {x += 10, 0, 0}, {{"EndBoss._initialHealth", 3}});
        EndBoss& boss = *obj.GetComponent<EndBoss>();
        g.eng.Frames(1);
        size_t from = g.events.size();
        boss.OnDestroyAllProjectilesInGame(c.count);
        ASSERT_EQ(g.Count("decision", from), 1u);
        EXPECT_EQ(g.Events("decision", from)[0]["win"], !c.dies);
        EXPECT_EQ(obj.FindChild("Body")->GetComponent<Animator>()->IsInState("Dead"), c.dies);
        EXPECT_FLOAT_EQ(boss.slider()->value(), c.dies ? 1.0f : 0.0f);
        g.eng.Frames(90);  // the result panel shows; the next case plays on from it
        g.ClickPanelButton();
    }
}

TEST_F(TargetTest, AGunTargetLogsItsErrorForEveryCallAndNeverDecides) {
    int errors = 0;
    int listener = Log::AddListener([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error && m == "NO CODE WRITTEN!") ++errors;
    });
    Object& obj = Place("templates/EndGun.json", {0, 0, 0});
    BulletDestinationTrigger& destination = *Managers::Levels->currentSubLevel()->bulletDestination();
    destination._target = obj.GetComponent<EndGun>();
    // The whole gun fired into the level: every arrival counted and killed, no decision, no panel.
    g.Press();
    bool allGone = Until([&] { return Managers::Fire->currentLoadedBullets() == 0 && g.LiveProjectiles() == 0; }, 60 * 60);
    g.Release();
    g.eng.Frames(60);
    Log::RemoveListener(listener);
    ASSERT_TRUE(allGone);
    int arrivals = destination.totalBulletsTriggered();
    EXPECT_GT(arrivals, 0);
    EXPECT_EQ(g.Count("arrival"), static_cast<size_t>(arrivals));
    EXPECT_EQ(errors, arrivals + 1) << "once per arrival and once at the final notification";
    EXPECT_EQ(g.Count("decision"), 0u);
    EXPECT_EQ(g.Count("panel"), 0u);
}

TEST(EndTargets, AnyOfTheFourTargetsCanStandAtTheDestinationAndTakeArrivals) {
    // Each target template in place of the end stack, on level 1 with a steady press: the destination
    // hands every arrival to it as a target, whatever kind it is.
    for (const char* file : {"templates/EndStack.json", "templates/EndTower.json", "templates/EndBoss.json", "templates/EndGun.json"}) {
        SCOPED_TRACE(file);
        test::GameSession g(test::SetField("scenes/Game.json", "PrefabManager", "_endStack", file));
        engine::Log::SetQuiet(true);  // the gun target logs at every call
        g.Press();
        ASSERT_TRUE(g.RunUntil([&] { return g.Count("arrival") >= 3; }, 60 * 20));
        EXPECT_NE(dynamic_cast<engine::Component*>(Managers::Fire->_bulletDestination->_target), nullptr);
    }
}

TEST(EndTargets, ATargetTemplateWithoutATargetIsAContentErrorNamingIt) {
    test::GameSession g(test::SetField("scenes/Game.json", "PrefabManager", "_endStack", "templates/MainGun.json"), false);
    try {
        g.eng->LoadScene(0);
        for (int i = 0; i < 120; ++i) g.eng.Frames(1);
        ADD_FAILURE() << "a gun template was taken for an end target";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("templates/MainGun.json"), std::string::npos) << e.what();
    }
}
