// Particle effects: play, stop and clear with children, cycles and rates, moving an effect, and the
// detached destroy effect that outlives its projectile and removes itself after its last particle.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// A burst of 5 long-lived particles at the start of each cycle, on an effect with a child effect.
const char* kNested = R"({ "name": "Burst", "components": [
    { "type": "ParticleSystem", "playOnCreate": false, "duration": 1, "looping": true, "rateOverTime": 0,
      "startLifetime": 10, "bursts": [ { "time": 0, "count": 5 } ] } ],
  "children": [ { "name": "Sparks", "components": [
    { "type": "ParticleSystem", "playOnCreate": false, "duration": 1, "looping": true, "rateOverTime": 0,
      "startLifetime": 10, "bursts": [ { "count": 5 } ] } ] } ] })";

// A projectile with its destroy effect on a child: 3 particles that live half a second.
const char* kProjectile = R"({ "name": "Projectile", "children": [ { "name": "DestroyParticle", "position": [0, 0.5, 0],
  "components": [ { "type": "ParticleSystem", "playOnCreate": false, "duration": 0.1, "rateOverTime": 0,
                    "startLifetime": 0.5, "startSpeed": [1, 2], "gravityModifier": 1, "shape": "Sphere",
                    "bursts": [ { "time": 0, "count": 3 } ], "destroyObjectWhenFinished": true } ] } ] })";

struct ParticleTest : ::testing::Test {
    test::TestEngine eng;
    Object& Make(const char* path, const char* text) {
        eng.content().Write(path, text);
        return eng->resources().LoadTemplate(path)->Instantiate(eng.scene());
    }
};

}  // namespace

TEST_F(ParticleTest, PlayStopAndClearReachChildrenOnlyWhenAsked) {
    Object& root = Make("fx/Burst.json", kNested);
    auto* fx = root.GetComponent<ParticleSystem>();
    auto* child = root.FindChild("Sparks")->GetComponent<ParticleSystem>();
    eng.Frames(1);
    EXPECT_TRUE(fx->isStopped() && child->isStopped()) << "not played on creation";
    EXPECT_TRUE(eng->particles().live().empty()) << "idle effects are not simulated";

    fx->Play();
    eng.Frames(1);
    EXPECT_TRUE(fx->isPlaying() && child->isPlaying());
    EXPECT_EQ(fx->particleCount(), 5);
    EXPECT_EQ(child->particleCount(), 5);

    fx->Stop();  // stop emitting; the particles play out
    EXPECT_FALSE(fx->isPlaying() || child->isPlaying());
    EXPECT_EQ(child->particleCount(), 5);

    fx->Clear(false);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 5) << "Clear(false) leaves the children alone";

    fx->Play(false);
    eng.Frames(1);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(fx->particleCount(), 5);

    fx->Stop(true, true);
    EXPECT_EQ(fx->particleCount() + child->particleCount(), 0);
    EXPECT_TRUE(fx->isStopped() && child->isStopped());
    eng.Frames(1);
    EXPECT_TRUE(eng->particles().live().empty());
}

TEST_F(ParticleTest, ACycleEmitsItsRateAndPlayStartsANewOneOnlyAfterItEnded) {
    Object& o = eng.scene().CreateObject("Puff");
    auto* fx = o.AddComponent<ParticleSystem>();
    fx->EditSettings().playOnCreate = false;
    fx->EditSettings().rateOverTime = 30;
    fx->EditSettings().duration = 0.5f;
    fx->EditSettings().startLifetime = {10, 10};
    fx->Play();
    eng.Frames(15);  // a quarter of a second
    fx->Play();      // still emitting: nothing changes
    eng.Frames(20);  // past the end of the cycle
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_TRUE(fx->isPlaying()) << "its particles still live";
    EXPECT_EQ(fx->particleCount(), 15);
    fx->Play();  // a new cycle, keeping the live particles
    eng.Frames(40);
    EXPECT_EQ(fx->particleCount(), 30);
}

TEST_F(ParticleTest, WorldParticlesStayWhereTheyWereWhenTheEffectMovesAndPlaysAgain) {
    Object& o = eng.scene().CreateObject("Hit");
    auto* fx = o.AddComponent<ParticleSystem>();
    fx->EditSettings().playOnCreate = false;
    fx->EditSettings().rateOverTime = 0;
    fx->EditSettings().startSpeed = {0, 0};
    fx->EditSettings().startLifetime = {10, 10};
    fx->EditSettings().duration = 0.05f;
    fx->EditSettings().bursts = {{0, 2}};
    o.transform.SetPosition({1, 2, 3});
    fx->Play();
    eng.Frames(5);
    o.transform.SetPosition({-4, 0, 8});
    fx->Play();
    eng.Frames(1);
    ASSERT_EQ(fx->particleCount(), 4);
    int atOld = 0, atNew = 0;
    for (const Particle& p : fx->particles()) {
        atOld += glm::distance(p.position, Vec3(1, 2, 3)) < 1e-5f;
        atNew += glm::distance(p.position, Vec3(-4, 0, 8)) < 1e-5f;
    }
    EXPECT_EQ(atOld, 2);
    EXPECT_EQ(atNew, 2);
}

TEST_F(ParticleTest, DetachedDestroyEffectOutlivesItsProjectileAndGoesAfterItsLastParticle) {
    Object& projectile = Make("fx/Projectile.json", kProjectile);
    projectile.transform.SetPosition({3, 0, 7});
    Object& effectObject = *projectile.FindChild("DestroyParticle");
    auto* fx = effectObject.GetComponent<ParticleSystem>();
    WeakRef<Object> effect = effectObject.Weak();
    WeakRef<Object> body = projectile.Weak();
    eng.Frames(1);

    // What a kill does: detach the effect keeping its world pose, play it, destroy the projectile.
    effectObject.transform.SetParent(nullptr);
    fx->Play();
    projectile.Destroy();
    eng.Frames(1);
    ASSERT_FALSE(body);
    ASSERT_TRUE(effect);
    EXPECT_NEAR(glm::distance(effectObject.transform.position(), Vec3(3, 0.5f, 7)), 0, 1e-5f);
    EXPECT_EQ(fx->particleCount(), 3);

    // The particles were born in that frame's step and age one frame time per later step, in float.
    int steps = 0;
    for (float age = 0; age < 0.5f; age += Time::kHeadlessFrameTime) ++steps;
    eng.Frames(steps - 1);
    ASSERT_TRUE(effect);
    EXPECT_EQ(fx->particleCount(), 3);
    eng.Frames(1);
    EXPECT_FALSE(effect) << "removed at the end of the frame its last particle died in";
    EXPECT_TRUE(eng->particles().live().empty());
}

TEST_F(ParticleTest, CopiesShareSettingsUntilOneIsEditedAndHoldNoRunningStateUntilPlayed) {
    Object& a = Make("fx/Projectile.json", kProjectile);
    Object& b = eng->resources().LoadTemplate("fx/Projectile.json")->Instantiate(eng.scene());
    auto* fa = a.FindChild("DestroyParticle")->GetComponent<ParticleSystem>();
    auto* fb = b.FindChild("DestroyParticle")->GetComponent<ParticleSystem>();
    eng.Frames(1);
    ASSERT_TRUE(fa->SharesSettingsWith(*fb));
    EXPECT_EQ(fa->settings().startLifetime.max, 0.5f) << "loaded from the file";
    EXPECT_EQ(fa->settings().bursts.size(), 1u);
    EXPECT_TRUE(fa->particles().empty() && fa->isStopped() && fa->time() == 0);

    // An edit is the edited copy's alone, and the other keeps the file's settings.
    fb->EditSettings().bursts = {{0, 7}};
    EXPECT_FALSE(fa->SharesSettingsWith(*fb));
    EXPECT_EQ(fa->settings().bursts[0].count, 3);
    fa->Play();
    fb->Play();
    eng.Frames(1);
    EXPECT_EQ(fa->particleCount(), 3);
    EXPECT_EQ(fb->particleCount(), 7);
}
