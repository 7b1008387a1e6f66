// The fire control in the shipped game: the shot schedule of a held press, releases, presses on
// draggable pieces, and the in-play counter through a multiplier gate.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/level/GameManager.h"
#include "tests/game/support/GameSession.h"
#include "tests/game/support/SteadyLevels.h"

namespace {

constexpr float kDt = engine::Time::kHeadlessFrameTime;

/// Frames of the first `shots` shots of a press first seen in frame pressFrame: the first shot comes on
/// the next frame, each later one once the frame times summed since the last reach the interval, which
/// loses `decreaser` at every shot taken while it was at least 0.14 s. Same float arithmetic as the game.
std::vector<long> ExpectedShotFrames(long pressFrame, float decreaser, int shots) {
    std::vector<long> frames{pressFrame + 1};
    float interval = 0.3f;
    float timer = 0;
    if (interval >= 0.14f) interval = interval - decreaser;
    for (long f = pressFrame + 2; static_cast<int>(frames.size()) < shots; ++f) {
        timer += kDt;
        if (timer < interval) continue;
        frames.push_back(f);
        if (interval >= 0.14f) interval = interval - decreaser;
        timer = 0;
    }
    return frames;
}

std::vector<long> ShotFrames(const test::GameSession& g) {
    std::vector<long> frames;
    for (auto& e : g.Events("shot")) frames.push_back(e["frame"].get<long>());
    return frames;
}

}  // namespace

TEST(FireControl, AHeldPressFiresAtTheShorteningIntervalInWholeFrames) {
    for (float decreaser : {0.03f, 0.05f}) {
        SCOPED_TRACE(decreaser);
        test::GameSession g(test::SetField("scenes/Game.json", "FireManager", "_decreaser", decreaser));
        long pressFrame = g.eng->time().frameCount;
        g.Press();
        g.eng.Frames(200);
        std::vector<long> shots = ShotFrames(g);
        ASSERT_GE(shots.size(), 12u);
        shots.resize(12);
        EXPECT_EQ(shots, ExpectedShotFrames(pressFrame, decreaser, 12));
        // Below 0.14 s the interval stops shortening: the last gaps are equal.
        EXPECT_EQ(shots[11] - shots[10], shots[10] - shots[9]);
        EXPECT_LT(shots[10] - shots[9], shots[1] - shots[0]);
        EXPECT_EQ(Managers::Fire->currentLoadedBullets(), test::ShippedShots() - static_cast<int>(ShotFrames(g).size()));
    }
}

TEST(FireControl, AReleaseSeenByTheFirstTickFiresOnlyWhenThatFrameReachesTheInterval) {
    struct Case {
        float releaseFrameTime;
        int shots;
    };
    // A normal frame: the reset leaves one frame's time against 0.3 s. A 0.3 s frame still fires once,
    // and the next press starts from the lowered interval.
    for (Case c : {Case{kDt, 0}, Case{0.3f, 1}}) {
        SCOPED_TRACE(c.releaseFrameTime);
        test::GameSession g;
        g.Press();
        g.eng.Frames(1);
        g.Release();
        g.eng->Frame(c.releaseFrameTime);
        g.eng.Frames(60);
        EXPECT_EQ(g.Count("shot"), static_cast<size_t>(c.shots));
        EXPECT_FALSE(Managers::Fire->isFiring());
        EXPECT_FLOAT_EQ(Managers::Fire->fireRate(), c.shots ? 0.3f - Managers::Fire->decreaser() : 0.3f);
    }
}

TEST(FireControl, APressAndReleaseInOneFrameFiresUntilTheGunIsEmpty) {
    test::GameSession g;
    g.input.Tap(g.input.Normalized(test::GameSession::kField));
    g.eng.Frames(600);
    EXPECT_EQ(g.Count("shot"), static_cast<size_t>(test::ShippedShots()));
    EXPECT_EQ(Managers::Fire->currentLoadedBullets(), 0);
}

TEST(FireControl, APressOnADraggablePieceNeverFires) {
    test::GameSession g;
    g.eng.Frames(2);  // the level framed: the camera stands where the press is seen from
    // A piece on layer 9 over the track where the press lands; the floor behind it is on a tested layer.
    engine::Ray ray = GameManager::MainCamera->ScreenPointToRay(g.input.Normalized(test::GameSession::kField));
    engine::RaycastHit floorHit;
    ASSERT_TRUE(engine::Physics::Raycast(ray, floorHit));
    engine::Object& piece = g.eng.scene().CreateObject("Slider");
    piece.SetLayer(9);
    piece.transform.SetPosition(floorHit.point + engine::Vec3(0, 0.5f, 0));
    piece.AddComponent<engine::BoxCollider>();
    g.eng.Frames(2);

    g.Press();
    g.eng.Frames(60);
    EXPECT_EQ(g.Count("shot"), 0u);
    EXPECT_FALSE(Managers::Fire->isFiring());

    // The same press beside no piece fires: the piece alone kept it from firing.
    g.Release();
    piece.Destroy();
    g.eng.Frames(2);
    g.Press();
    g.eng.Frames(2);
    EXPECT_EQ(g.Count("shot"), 1u);
}

TEST(FireControl, APressAnywhereOnThePlayAreaFires) {
    // Open floor low on the screen, beside the track and high over it: the press catcher under the
    // level takes each of them, so each fires.
    for (engine::Vec2 at : {engine::Vec2(0.5f, 0.88f), engine::Vec2(0.5f, 0.97f), engine::Vec2(0.1f, 0.3f), engine::Vec2(0.03f, 0.6f)}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        test::GameSession g({}, false);
        g.eng->prefs().SetInt("LevelCount", 1);
        g.Boot();
        g.Press(at);
        g.eng.Frames(3);
        EXPECT_EQ(g.Count("shot"), 1u);
    }
}

TEST(FireControl, APressOnTheSoundButtonTogglesTheSoundAndDoesNotFire) {
    test::GameSession g;
    const bool mutedBefore = g.eng->prefs().GetInt("SoundMuted", 0) != 0;
    // The round button in the top-right corner, over open sky that the press catcher lies under.
    g.input.Tap(g.input.Normalized(engine::Vec2(0.94f, 0.035f)));
    g.eng.Frames(30);
    EXPECT_EQ(g.Count("shot"), 0u);
    EXPECT_NE(g.eng->prefs().GetInt("SoundMuted", 0) != 0, mutedBefore) << "the button did not take the press";
}

TEST(FireControl, ThePressCatcherNeitherStopsNorCountsProjectiles) {
    test::GameSession g;
    engine::Object* catcher = nullptr;
    for (engine::Transform* root : g.eng.scene().rootTransforms())
        if (root->gameObject().name() == "PressCatcher") catcher = &root->gameObject();
    ASSERT_NE(catcher, nullptr);
    // A body on the projectile layer dropped onto the catcher falls straight through it.
    const float top = catcher->transform.position().y + 0.5f;
    engine::Object& ball = g.eng.scene().CreateObject("Ball");
    ball.SetLayer(8);
    ball.transform.SetPosition(engine::Vec3(0, top + 1, 0));
    ball.AddComponent<engine::SphereCollider>();
    ball.AddComponent<engine::Rigidbody>();
    g.eng.Frames(90);
    EXPECT_LT(ball.transform.position().y, top - 3);
}

TEST(FireControl, TheInPlayCounterFollowsShotsGatesAndKills) {
    struct Case {
        int multiplier;
        int added;
        int clones;
    };
    // A x1 gate adds nothing; a x0 gate takes one off the count without removing anything (the level
    // checker rejects such content, the game counts it as written).
    for (Case c : {Case{3, 2, 2}, Case{1, 0, 0}, Case{0, -1, 0}}) {
        SCOPED_TRACE(c.multiplier);
        test::ContentEdits edits{{"Levels/Easy/New/Level_2 Variant.json", [&](nlohmann::json& j) {
                                      for (auto& child : j["children"])
                                          if (child.value("id", "") == "gate")
                                              child["set"]["MultiplierGateCollider._multiplierVal"] = c.multiplier;
                                  }}};
        test::GameSession g(test::SteadyPressLevels(edits), false);
        g.eng->prefs().SetInt("LevelCount", 1);
        g.Boot();
        // At every multiplication the counter equals the shots, less the kills, plus what gates added
        // before it, all read from the events as they happened.
        int shots = 0, kills = 0, added = 0, checked = 0;
        g.onEvent = [&](const nlohmann::json& e) {
            if (e["event"] == "shot") ++shots;
            if (e["event"] == "kill") ++kills;
            if (e["event"] != "multiply") return;
            EXPECT_EQ(e["added"], c.added);
            EXPECT_EQ(e["clones"], c.clones);
            added += e["added"].get<int>();
            EXPECT_EQ(Managers::Fire->currentBulletsOnGround(), shots - kills + added);
            ++checked;
        };
        g.Press();
        g.RunUntil([&] { return checked >= 5; }, 600);
        EXPECT_GE(checked, 5);
        if (c.multiplier >= 1) {
            EXPECT_EQ(Managers::Fire->currentBulletsOnGround(), g.LiveProjectiles());
        }
        g.onEvent = nullptr;
    }
}
