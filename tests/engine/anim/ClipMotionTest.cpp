// Clip motion: the look of a projectile hops and waddles while its animator runs, tucks while in the air,
// spins while floating, and settles back to its rest pose for a clip without an entry.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipMotion.h"
#include "engine/assets/ContentError.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

const char* kController = R"({ "type": "AnimatorController", "bools": ["IsInAir", "IsFloating", "Still"],
  "states": [ { "name": "Run", "clip": "Bob" }, { "name": "Air", "clip": "Tuck" }, { "name": "Float", "clip": "Spin" },
              { "name": "Still" } ],
  "transitions": [ { "from": "any", "to": "Air", "when": "IsInAir" }, { "from": "any", "to": "Run", "when": ["!IsInAir", "!IsFloating", "!Still"] },
                   { "from": "any", "to": "Float", "when": "IsFloating" }, { "from": "any", "to": "Still", "when": "Still" } ] })";

const char* kProjectile = R"({ "name": "Projectile", "children": [
  { "name": "Character", "components": [ { "type": "Animator", "controller": "anim/P.json" } ], "children": [
    { "name": "Look", "position": [0, 0.25, 0], "components": [ { "type": "ClipMotion", "blendTime": 0.05, "clips": [
        { "clip": "Bob", "bob": 0.1, "bobRate": 2, "waddle": 10 },
        { "clip": "Tuck", "pitch": 30, "scale": [1, 0.6, 1] },
        { "clip": "Spin", "spin": 360 } ] } ] } ] } ] })";

struct ClipMotionTest : ::testing::Test {
    test::TestEngine eng;
    Animator* animator = nullptr;
    Transform* look = nullptr;
    void SetUp() override {
        eng.content().Write("anim/P.json", kController);
        eng.content().Write("templates/P.json", kProjectile);
        Object& p = eng->resources().LoadTemplate("templates/P.json")->Instantiate(eng.scene());
        animator = p.FindChild("Character")->GetComponent<Animator>();
        look = &p.FindChild("Character")->FindChild("Look")->transform;
    }
};

TEST_F(ClipMotionTest, RunningHopsAndWaddlesAboveTheRestPose) {
    float lowest = 1e9f, highest = -1e9f, maxRoll = 0;
    for (int i = 0; i < 120; ++i) {
        eng.Frames(1);
        float y = look->localPosition().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        Vec3 e = look->localEulerAngles();
        maxRoll = std::max(maxRoll, std::min(e.z, 360 - e.z));
    }
    EXPECT_GE(lowest, 0.25f - 1e-4f) << "hops start from the rest pose";
    EXPECT_NEAR(highest, 0.35f, 0.01f);
    EXPECT_NEAR(maxRoll, 10, 1.0f);
}

TEST_F(ClipMotionTest, InTheAirItTucksAndFloatingItSpinsThenSettlesAtRest) {
    animator->SetBool("IsInAir", true);
    eng.Frames(30);
    EXPECT_NEAR(look->localScale().y, 0.6f, 1e-3f);
    EXPECT_NEAR(look->localEulerAngles().x, 30, 0.1f);

    animator->SetBool("IsInAir", false);
    animator->SetBool("IsFloating", true);
    eng.Frames(30);
    EXPECT_NEAR(look->localScale().y, 1, 1e-3f) << "the tuck blends out";
    float before = look->localEulerAngles().y;
    eng.Frames(6);
    float turned = std::fmod(look->localEulerAngles().y - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 360.0f * 6 * Time::kHeadlessFrameTime, 0.5f);

    // A clip with no entry: the rest pose, facing forward again.
    animator->SetBool("IsFloating", false);
    animator->SetBool("Still", true);
    eng.Frames(60);
    EXPECT_NEAR(look->localPosition().y, 0.25f, 1e-3f);
    Vec3 e = look->localEulerAngles();
    for (float angle : {e.x, e.y, e.z}) EXPECT_NEAR(std::min(angle, 360 - angle), 0, 0.5f);
}

TEST_F(ClipMotionTest, ABadClipEntryIsALoadErrorNamingTheKey) {
    eng.content().Write("templates/Bad.json", R"({ "name": "Bad", "components": [ { "type": "ClipMotion",
        "clips": [ { "clip": "Bob", "bounce": 1 } ] } ] })");
    try {
        eng->resources().LoadTemplate("templates/Bad.json");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown key \"bounce\""), std::string::npos) << e.what();
    }
}

}  // namespace
