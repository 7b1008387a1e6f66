// The projectile's manoeuvres through the shipped pieces: portals, turret, deflector, ramp, pad and pipe.
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tweens.h"
#include "game/shell/AnimParams.h"
#include "game/track/Pipes.h"
#include "tests/game/support/TrackFixture.h"

using namespace engine;

namespace {

using ManoeuvreTest = test::TrackFixture;

// The tolerance bounds the length of the whole difference, not each component. A miss is reported
// and the test goes on.
void ExpectNear(Vec3 got, Vec3 want, float tol, const char* what) {
    EXPECT_NEAR(glm::distance(got, want), 0.0f, tol) << what << ": got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                                     << ", " << want.y << ", " << want.z << ")";
}

}  // namespace

TEST_F(ManoeuvreTest, APortalKeepsHeightAndSpeedAndItsTwinNeverSendsTheProjectileBack) {
    Object& pair = Place("templates/PortalPair.json", {0, 0, 0});
    Transform& twin = pair.FindChild("PortalB")->transform;
    // With this yaw the twin faces +X while the projectile comes in along +Z, so an exit that kept
    // the old heading would show.
    twin.SetEulerAngles({0, 90, 0});
    // Not the forward speed, and off the portal's own height: both must survive the teleport.
    Projectile& p = Fire({0.3f, 0.7f, -2}, Vectors::Forward, 3.7f);
    // The shot flies along +Z at 0.3 beside the origin, so its X can pass 2 only after it has come
    // out of the twin and turned.
    ASSERT_TRUE(Until([&] { return p.transform().position().x > kOrigin.x + 2; }));
    Vec3 out = p.transform().position();
    EXPECT_FLOAT_EQ(out.y, 0.7f);
    EXPECT_NEAR(out.z, twin.position().z, 1e-4f) << "it came out at the twin's Z";
    ExpectNear(p.transform().forward(), twin.forward(), 1e-5f, "direction");
    ExpectNear(p._rb->velocity(), twin.forward() * 3.7f, 1e-4f, "velocity");

    // It started inside the twin's trigger and flies on through it without being sent back.
    g.eng.Frames(120);
    // 120 frames are 2 s, which at 3.7 makes 7.4 units beyond the twin. The 0.5 of slack covers
    // the stretch already flown when the wait above ended.
    EXPECT_NEAR(p.transform().position().x, twin.position().x + 3.7f * 2.0f, 0.5f);
    EXPECT_NEAR(p.transform().position().z, twin.position().z, 1e-4f);
}

TEST_F(ManoeuvreTest, TheTurretSendsEachProjectileOutAtItsOwnHeightAndSpeedAndItsPunchDoesNotReset) {
    Object& turret = Place("templates/Turret.json", {0, 0, 0});
    Transform& muzzle = turret.FindChild("Muzzle")->transform;
    Transform& spawn = muzzle.gameObject().FindChild("SpawnPoint")->transform;
    // Two projectiles three frames apart, at different heights and speeds.
    Projectile& a = Fire({0, 0.5f, -1.5f}, Vectors::Forward, 5);
    // It starts farther back and flies slower than the first, so it reaches the turret second, and
    // the wait below can end as soon as it is out.
    Projectile& b = Fire({0, 0.8f, -1.75f}, Vectors::Forward, 4);
    struct Seen {
        Projectile* p;
        float height, speed;
        bool out = false;
    };
    Seen seen[] = {{&a, 0.5f, 5}, {&b, 0.8f, 4}};
    Vec3 scaleBeforeSecond{0};
    Vec3 lastScale = muzzle.localScale();
    ASSERT_TRUE(Until([&] {
        for (Seen& s : seen) {
            // A changed heading marks the frame in which the turret let the projectile go. The
            // position must be compared in that same frame, before it flies off the spawn point,
            // and the out flag keeps later frames from repeating the check.
            if (s.out || glm::distance(s.p->transform().forward(), Vectors::Forward) < 1e-3f) continue;
            s.out = true;
            // lastScale is refreshed at the end of each pass, so here it still holds the scale
            // from the pass before the second shot, untouched by that shot's punch.
            if (&s == &seen[1]) scaleBeforeSecond = lastScale;
            Vec3 pos = s.p->transform().position();
            EXPECT_NEAR(pos.x, spawn.position().x, 1e-4f);
            EXPECT_NEAR(pos.z, spawn.position().z, 1e-4f);
            // X and Z come from the spawn point, but the height stays the projectile's own: 0.5
            // for the first and 0.8 for the second.
            EXPECT_FLOAT_EQ(pos.y, s.height);
            ExpectNear(s.p->_rb->velocity(), muzzle.forward() * s.speed, 1e-4f, "velocity");
        }
        lastScale = muzzle.localScale();
        return seen[1].out;
    }));
    // If the muzzle were at scale one here, the final comparison could not tell a punch that
    // resets the scale from one that does not.
    ASSERT_NE(scaleBeforeSecond, Vectors::One) << "the second shot came while the first punch ran";
    g.eng.Frames(20);
    // The second punch wobbled about the scale the first had reached, and ended there.
    ExpectNear(muzzle.localScale(), scaleBeforeSecond, 1e-5f, "muzzle scale");
}

TEST_F(ManoeuvreTest, TheDeflectorMirrorsTheDirectionAndSetsTheForwardSpeed) {
    // The wedge's slanted face has the outward normal (1, 0, 1) / sqrt 2.
    const Vec3 n = glm::normalize(Vec3(1, 0, 1));
    // Perpendicular to n, so any flat direction splits into a part along n, which the bounce
    // flips, and a part along the face, which it keeps.
    const Vec3 along = glm::normalize(Vec3(-1, 0, 1));
    struct Case {
        const char* name;
        Vec3 dir;
    };
    // Head-on must come straight back: -n + 2n = n. Grazing has about 0.96 along the face and
    // -0.29 along n, and must leave with 0.96 and +0.29.
    const Case cases[] = {{"head-on", -n}, {"grazing", glm::normalize(along - 0.3f * n)}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // z grows before it is used, so the wedges stand at 20 and 40 and the two cases stay
        // apart.
        Object& wedge = Place("templates/Deflector.json", {0, 0, z += 20});
        Transform& mesh = wedge.FindChild("Mesh")->transform;
        // Aimed so that the ball (radius 0.25) touches the middle of the face, clear of its edges.
        Vec3 face = wedge.transform.position() + Vec3(0, 0.5f, 0);
        // At contact the ball's centre is one radius off the face along n; the shot starts 2 units
        // before that point. Fire takes an offset from kOrigin, hence the subtraction.
        Vec3 from = face + 0.25f * n - c.dir * 2.0f - kOrigin;
        Projectile& p = Fire(from, c.dir, 2.5f);
        ASSERT_TRUE(Until([&] { return glm::distance(p.transform().forward(), c.dir) > 1e-3f; }));
        Vec3 want = c.dir - 2 * glm::dot(c.dir, n) * n;
        ExpectNear(p.transform().forward(), want, 2e-3f, "direction");
        // Fired at 2.5 but expected at the forward speed: the deflector replaces the speed, where
        // the portal and the turret keep it.
        ExpectNear(p._rb->velocity(), p.transform().forward() * ForwardSpeed(), 1e-4f, "velocity");
        EXPECT_NEAR(glm::dot(p.transform().forward(), along), glm::dot(c.dir, along), 2e-3f) << "the along-surface part is kept";
        g.eng.Frames(20);
        EXPECT_EQ(mesh.localScale(), Vectors::One) << "the wobble ends at the captured scale";
    }
}

TEST_F(ManoeuvreTest, TheRampLandsOnItsMarkerAndThePadStraightAheadThenBothFlyOnAtTheForwardSpeed) {
    struct Case {
        const char* file;
        bool ramp;
    };
    for (Case c : {Case{"templates/JumperRamp.json", true}, Case{"templates/JumpPad.json", false}}) {
        SCOPED_TRACE(c.file);
        // The pad stands 30 units to the side, away from the ramp of the first case.
        Object& piece = Place(c.file, {c.ramp ? 0.0f : 30.0f, 0, 0});
        Transform& marker = piece.FindChild("JumpEnd")->transform;
        // The marker off to the side and turned: the ramp follows it, the pad only takes its distance.
        marker.SetPosition(piece.transform.position() + Vec3(2, 0.25f, 4));
        marker.SetEulerAngles({0, 60, 0});
        g.eng.Frames(1);
        // Events pile up over the whole session, so the counts below start from this index to see
        // this case's sounds alone.
        size_t from = g.events.size();
        Projectile& p = Fire(piece.transform.position() - kOrigin + Vec3(0, 0.25f, -1.5f), Vectors::Forward, 3);
        ASSERT_TRUE(Until([&] { return Anim(p).GetBool(AnimParams::IsInAir); }));
        Vec3 takeOff = p.transform().position();
        // Physics must not move the projectile during the jump: its velocity is zero while the
        // tween carries it.
        EXPECT_EQ(p._rb->velocity(), Vectors::Zero);
        Vec3 markerPos = marker.position();
        // A take-off from the piece's centre at height 0.25 would be sqrt(2*2 + 4*4), about 4.47,
        // from the marker. The pad would then land it 4.47 straight ahead, while the ramp would
        // put it on the marker itself.
        Vec3 landing = c.ramp ? markerPos : takeOff + Vectors::Forward * glm::distance(takeOff, markerPos);
        Vec3 heading = c.ramp ? marker.forward() : Vectors::Forward;
        EXPECT_EQ(g.Count("sound", from), c.ramp ? 0u : 1u) << "only the pad plays the jump sound";
        if (!c.ramp) {
            EXPECT_EQ(g.Events("sound", from)[0]["name"], "jump");
        }

        // The bool falls when the jump completes, so the landing is compared before the projectile
        // has flown on from it.
        ASSERT_TRUE(Until([&] { return !Anim(p).GetBool(AnimParams::IsInAir); }, 70));
        ExpectNear(p.transform().position(), landing, 1e-4f, "landing");
        ExpectNear(p.transform().forward(), heading, 1e-5f, "direction");
        ExpectNear(p._rb->velocity(), heading * ForwardSpeed(), 1e-4f, "velocity");
    }
}

TEST_F(ManoeuvreTest, APipeRunsItsPointsInTravelOrderAndEndsExactlyAlongTheFarGate) {
    struct Case {
        const char* name;
        bool reversed;  // entering through the gate at the spline's end
    };
    for (Case c : {Case{"forward", false}, Case{"reversed", true}}) {
        SCOPED_TRACE(c.name);
        Object& pipe = Place("templates/Pipe.json", {c.reversed ? 20.0f : 0.0f, 0, 0});
        Transform& gate1 = pipe.FindChild("Gate1")->transform;
        Transform& gate2 = pipe.FindChild("Gate2")->transform;
        // Exits turned away from the curve's own end direction: only the gate's direction counts.
        gate1.SetEulerAngles({0, 150, 0});
        // Yaw 25 faces roughly +Z and yaw 150 roughly -Z, each leading out of its own end of the
        // pipe.
        gate2.SetEulerAngles({0, 25, 0});
        g.eng.Frames(1);
        std::vector<Vec3> points = pipe.FindChild("Spline")->GetComponent<Spline>()->WorldPoints();
        // Index 0 becomes the first point met in either direction, so the order check below needs
        // no second version.
        if (c.reversed) std::reverse(points.begin(), points.end());
        Transform& entry = c.reversed ? gate2 : gate1;
        Vec3 outDir = (c.reversed ? gate1 : gate2).forward();

        // 1.5 units outside the entry gate: before it on the Z axis for the forward run, beyond it
        // for the reversed one, which flies toward -Z.
        Vec3 start = entry.position() + (c.reversed ? Vec3(0, 0.4f, 1.5f) : Vec3(0, 0.4f, -1.5f)) - kOrigin;
        Projectile& p = Fire(start, c.reversed ? -Vectors::Forward : Vectors::Forward);
        ASSERT_TRUE(Until([&] { return Anim(p).GetBool(AnimParams::IsFloating); }));
        EXPECT_TRUE(p._isInsidePipe);
        // The closest approach to each control point, in the order the projectile passes them.
        std::vector<float> best(points.size(), 1e9f);
        std::vector<long> when(points.size(), 0);
        long frame = 0;
        ASSERT_TRUE(Until([&] {
            ++frame;
            for (size_t i = 0; i < points.size(); ++i) {
                float d = glm::distance(p.transform().position(), points[i]);
                // A point's frame is updated only when the projectile gets strictly nearer, so it
                // ends as the first frame of the closest approach.
                if (d < best[i]) best[i] = d, when[i] = frame;
            }
            return !Anim(p).GetBool(AnimParams::IsFloating);
        }));
        for (size_t i = 0; i < points.size(); ++i) {
            // Positions are sampled once per frame, so the nearest sample may fall a little beside
            // the point even on an exact path.
            EXPECT_LT(best[i], 0.06f) << "point " << i;
            if (i > 0) {
                // Closeness alone would also pass for a path run backwards; strictly rising frames
                // prove the order.
                EXPECT_GT(when[i], when[i - 1]) << "point " << i;
            }
        }
        EXPECT_FALSE(p._isInsidePipe) << "the far gate's trigger cleared the flag";
        ExpectNear(p.transform().forward(), outDir, 1e-6f, "direction");
        ExpectNear(p._rb->velocity(), outDir * ForwardSpeed(), 1e-5f, "velocity");
        g.eng.Frames(30);
        EXPECT_FALSE(p.gameObject().destroyed()) << "it leaves through the far opening, past the walls";
    }
}

// Kills one projectile in mid-jump and one inside a pipe, then looks for the marks a completed
// tween would leave.
TEST_F(ManoeuvreTest, AKillDuringAJumpOrAPathRemovesItsTweenSoNoCompletionRuns) {
    Object& ramp = Place("templates/JumperRamp.json", {0, 0, 0});
    Object& pipe = Place("templates/Pipe.json", {10, 0, 0});
    Projectile& jumper = Fire(ramp.transform.position() - kOrigin + Vec3(0, 0.25f, -1.5f), Vectors::Forward);
    Projectile& floater = Fire(pipe.transform.position() - kOrigin + Vec3(0, 0.4f, -1.5f), Vectors::Forward);
    // Both must be in their manoeuvres at the same time, since a single wait serves the two kills.
    ASSERT_TRUE(Until([&] { return Anim(jumper).GetBool(AnimParams::IsInAir) && Anim(floater).GetBool(AnimParams::IsFloating); }));
    g.eng.Frames(10);
    auto& tweens = g.eng->tweens();
    for (Projectile* p : {&jumper, &floater}) {
        p->Kill(false);
        // The expected zero means there was no tween left to remove under the projectile's id.
        EXPECT_EQ(tweens.Kill(p->TweenId()), 0) << "the kill already removed the manoeuvre's tween";
        EXPECT_EQ(p->_rb->velocity(), Vectors::Zero);
    }
    // In the ramp and pipe tests these bools fall at the end of the manoeuvre, so finding them
    // still set shows that no completion ran. They are read before the next frame; afterwards the
    // killed projectiles are not touched again.
    EXPECT_TRUE(Anim(jumper).GetBool(AnimParams::IsInAir)) << "no completion cleared the bool";
    EXPECT_TRUE(Anim(floater).GetBool(AnimParams::IsFloating));
    g.eng.Frames(90);  // past both ends: nothing calls back into the removed projectiles
    EXPECT_EQ(g.LiveProjectiles(), 0);
}
