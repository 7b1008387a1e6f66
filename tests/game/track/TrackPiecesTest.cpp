// The shipped track pieces around the manoeuvres: pipe walls, the pad's squash, the kill volumes, and the
// piece templates a level file builds from.
#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "tests/game/support/TrackFixture.h"

using namespace engine;

namespace {
using TrackPieceTest = test::TrackFixture;
}

TEST_F(TrackPieceTest, PipeWallsKillFromOutsideAndSpareAProjectileInside) {
    struct Case {
        bool inside;
    };
    float x = 0;
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.inside ? "inside" : "outside");
        Object& pipe = Place("templates/Pipe.json", {x += 20, 0, 0});
        Vec3 wall = pipe.FindChild("LeftWall")->transform.position();
        // Outside: at the wall from the left. Inside: from the bore towards the same wall.
        Vec3 start = wall - kOrigin + (c.inside ? Vec3(0.4f, 0, 0) : Vec3(-2, 0, 0));
        Projectile& p = Fire(start, c.inside ? -Vectors::Right : Vectors::Right);
        p._isInsidePipe = c.inside;
        size_t from = g.events.size();
        g.eng.Frames(40);
        auto kills = g.Events("kill", from);
        if (c.inside) {
            EXPECT_TRUE(kills.empty());
            EXPECT_FALSE(p.gameObject().destroyed());
        } else {
            ASSERT_EQ(kills.size(), 1u);
            EXPECT_EQ(kills[0]["die_sound"], true);
            EXPECT_EQ(g.Events("sound", from).at(0)["name"], "die");
        }
    }
}

TEST_F(TrackPieceTest, EachPadSquashRestartsFromTheRestPoseWhateverItsScale) {
    Object& pad = Place("templates/JumpPad.json", {0, 0, 0});
    Transform& top = pad.FindChild("Top")->transform;
    const Vec3 rest{2, 1.5f, 2};
    top.SetLocalScale(rest);  // captured before the first frame
    // Two projectiles on the pad three frames apart: the second hit comes mid-squash.
    Projectile& a = Fire({0, 0.25f, -1.5f}, Vectors::Forward);
    Projectile& b = Fire({0, 0.25f, -1.75f}, Vectors::Forward);
    Vec3 lowest = rest;
    bool bThrown = false;
    ASSERT_TRUE(Until([&] {
        if (!bThrown && Anim(b).GetBool("IsInAir")) {
            bThrown = true;
            EXPECT_TRUE(Anim(a).GetBool("IsInAir"));
            EXPECT_EQ(top.localScale(), rest) << "the second squash starts from the rest pose";
        }
        return bThrown;
    }));
    for (int i = 0; i < 20; ++i) {
        g.eng.Frames(1);
        lowest = glm::min(lowest, top.localScale());
    }
    EXPECT_NEAR(lowest.x, 0.92f, 0.02f);
    EXPECT_NEAR(lowest.y, 0.92f, 0.02f) << "down to 0.92 in every axis, not 0.92 of the rest scale";
    EXPECT_EQ(top.localScale(), rest) << "and back to the rest scale";
}

TEST_F(TrackPieceTest, ObstaclesKillWithSoundAndEffectAndTheBaseKillsSilently) {
    struct Case {
        const char* file;
        const char* child;  // the part that kills; empty for the root
        bool dieSound;
    };
    const Case cases[] = {{"templates/MovingObstacle.json", "Block", true},
                          {"templates/RevolvingCutter.json", "Blade", true},
                          {"templates/DestructiveBase.json", "", false}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Object& piece = Place(c.file, {0, 0, z += 20});
        Object& part = c.child[0] != 0 ? *piece.FindChild(c.child) : piece;
        g.eng.Frames(1);
        Vec3 at = part.transform.position() - kOrigin;
        size_t from = g.events.size();
        Projectile& p = Fire(at + Vec3(0, 0, -0.1f), Vectors::Forward, 0);
        g.eng.Frames(2);
        auto kills = g.Events("kill", from);
        ASSERT_EQ(kills.size(), 1u);
        EXPECT_EQ(kills[0]["die_sound"], c.dieSound);
        EXPECT_EQ(g.Count("sound", from), c.dieSound ? 1u : 0u);
        EXPECT_EQ(p._destroyParitcle->isPlaying(), c.dieSound) << "the destroy effect goes with the sound";
    }
}

TEST_F(TrackPieceTest, TheDraggableAndTargetTemplatesBuild) {
    for (const char* file : {"templates/Rotator.json", "templates/EndTower.json", "templates/EndBoss.json", "templates/EndGun.json"}) {
        SCOPED_TRACE(file);
        Place(file, {0, 0, 10});
    }
    Object& slider = Place("templates/LineSlider.json", {0, 0, 20});
    g.eng.Frames(2);
    EXPECT_NE(slider.FindChild("Piece")->FindChild("Arrow"), nullptr) << "the slider's arrow rides on its piece";
}

TEST(TrackShowcase, TheShowcaseLevelPlaysThroughPipeAndRampOverTheGapToAWin) {
    test::ContentEdits edits = test::SetField("scenes/Game.json", "LevelManager", "_isManualLvlNo", true);
    edits = test::SetField("scenes/Game.json", "LevelManager", "_lvlNo", 90, edits);
    test::GameSession g(edits);
    EXPECT_EQ(g.PlayRunHolding(), "victory");
    // The gate sits beyond the pipe and the gap: more arrivals than shots means the stream got there.
    auto arrivals = g.Events("arrival");
    ASSERT_FALSE(arrivals.empty());
    EXPECT_GT(arrivals.back()["count"].get<int>(), 30);
    for (auto& kill : g.Events("kill")) EXPECT_EQ(kill["die_sound"], false) << "no pipe wall or cutter killed anything";
}
