// Clip motion: the look of a projectile hops, squashes and waddles while its animator runs, tucks while in
// the air, spins while floating, settles back to its rest pose for a clip without an entry, and pops in
// from small when it is created.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipMotion.h"
#include "engine/assets/ContentError.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Each transition starts from any state, so a test picks a clip by its bools alone, wherever the
// machine is. Run needs all three bools false. The Still state names no clip, which gives the case
// of a clip without an entry.
const char* kController = R"({ "type": "AnimatorController", "bools": ["IsInAir", "IsFloating", "Still"],
  "states": [ { "name": "Run", "clip": "Bob" }, { "name": "Air", "clip": "Tuck" }, { "name": "Float", "clip": "Spin" },
              { "name": "Still" } ],
  "transitions": [ { "from": "any", "to": "Air", "when": "IsInAir" }, { "from": "any", "to": "Run", "when": ["!IsInAir", "!IsFloating", "!Still"] },
                   { "from": "any", "to": "Float", "when": "IsFloating" }, { "from": "any", "to": "Still", "when": "Still" } ] })";

// Look rests at y 0.25, so heights in the tests are measured from there: a bob of 0.1 peaks at
// 0.35. The blend time of 0.05 s is short beside the 30 frames the tests wait.
const char* kProjectile = R"({ "name": "Projectile", "children": [
  { "name": "Character", "components": [ { "type": "Animator", "controller": "anim/P.json" } ], "children": [
    { "name": "Look", "position": [0, 0.25, 0], "components": [ { "type": "ClipMotion", "blendTime": 0.05, "clips": [
        { "clip": "Bob", "bob": 0.1, "bobRate": 2, "waddle": 10 },
        { "clip": "Tuck", "pitch": 30, "scale": [1, 0.6, 1] },
        { "clip": "Spin", "spin": 360 } ] } ] } ] } ] })";

// SetUp writes both files before loading, since the template refers to the controller by path. The
// two pointers lead into the copy in the engine's scene and are valid as long as that copy is.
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
        // A roll to the other side can read as an angle near 360. Taking the smaller of the angle
        // and its distance to 360 measures both sides alike: 350 counts as 10.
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
    // Adding 360 before fmod keeps the result positive when the angle wraps. Going from 350 to 26
    // gives -324 + 360 = 36 degrees turned.
    float turned = std::fmod(look->localEulerAngles().y - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 360.0f * 6 * Time::kHeadlessFrameTime, 0.5f);

    // A clip with no entry: the rest pose, facing forward again.
    animator->SetBool("IsFloating", false);
    // IsFloating is cleared first, because with both bools true the transitions from "any" would
    // allow Float and Still at once. The machine passes through Run on the way.
    animator->SetBool("Still", true);
    eng.Frames(60);
    EXPECT_NEAR(look->localPosition().y, 0.25f, 1e-3f);
    Vec3 e = look->localEulerAngles();
    for (float angle : {e.x, e.y, e.z}) EXPECT_NEAR(std::min(angle, 360 - angle), 0, 0.5f);
}

// A look of its own: one clip that plays from the default state, and the pop's settings.
Transform& MakeLook(test::TestEngine& eng, const std::string& clip, const std::string& extra = "") {
    // The file names are fixed, so a second look in the same engine would overwrite the first
    // one's files. The callers give each look an engine of its own.
    eng.content().Write("anim/One.json", R"({ "type": "AnimatorController", "states": [ { "name": "Run", "clip": "Bob" } ] })");
    // The text in extra goes in front of "clips", so it has to end with a comma unless it is
    // empty. The rest scale of 2 shows whether motion multiplies the authored size, and with no
    // position given, y is the height of the hop itself.
    eng.content().Write("templates/Look.json", R"({ "name": "Look", "scale": [2, 2, 2], "components": [
        { "type": "Animator", "controller": "anim/One.json" },
        { "type": "ClipMotion", )" + extra + R"("clips": [ )" + clip + R"( ] } ] })");
    return eng->resources().LoadTemplate("templates/Look.json")->Instantiate(eng.scene()).transform;
}

TEST(ClipMotion, HopsAsHighAsTheClipSaysAtAnyRateAndSquashAsTheyLand) {
    // Blending smooths a change of clip, never the hop itself: a quick hop keeps its height.
    for (float rate : {2.0f, 4.0f}) {
        SCOPED_TRACE(rate);
        test::TestEngine eng;
        Transform& look = MakeLook(eng, R"({ "clip": "Bob", "bob": 0.1, "bobRate": )" + std::to_string(rate) + R"(, "squash": 0.2 })");
        eng.Frames(90);  // well past the blend in
        float highest = -1, lowest = 1;
        for (int i = 0; i < 120; ++i) {
            eng.Frames(1);
            // Dividing by the rest scale of 2 leaves the squash factor alone.
            float y = look.localPosition().y, sy = look.localScale().y / 2;
            highest = std::max(highest, y);
            lowest = std::min(lowest, y);
            // On the ground, y = 0 gives 1 - 0.2 = 0.8; halfway, 0.05 gives 1; at the top, 0.1
            // gives 1.2. Height and squash must agree on every frame, not just at the ends.
            EXPECT_NEAR(sy, 1 + 0.2f * (2 * y / 0.1f - 1), 1e-3f) << "squashed by a fifth as it lands, stretched as much at the top";
            // Each side takes half the change in height, the other way: a height of 0.8 gives
            // sides of 1.1.
            EXPECT_NEAR(look.localScale().x / 2, 1 - 0.5f * (sy - 1), 1e-4f) << "the sides give what the height takes";
        }
        EXPECT_NEAR(highest, 0.1f, 0.005f);
        EXPECT_LT(lowest, 0.012f) << "it comes down to the rest pose (a frame's step from the touch-down)";
    }
}

TEST(ClipMotion, ANewCopyPopsInFromSmallOvershootsAndSettlesAtItsRestSize) {
    test::TestEngine eng;
    Transform& look = MakeLook(eng, R"({ "clip": "Bob" })", R"("popTime": 0.3, "popFrom": 0.25, )");
    EXPECT_FLOAT_EQ(look.localScale().x, 0.5f) << "small before its first update: a quarter of its rest size";
    eng.Frames(1);
    EXPECT_LT(look.localScale().x, 0.5f * 2) << "still under half its size on the first frame";
    float largest = 0, previous = 0;
    bool grew = true;
    for (int i = 0; i < 60; ++i) {
        eng.Frames(1);
        float s = look.localScale().x;
        // The check ends once the scale has reached its rest size of 2, since after an overshoot
        // it has to shrink again. Starting previous at 0 lets the first frame pass.
        if (largest < 2) grew = grew && s >= previous;  // grows steadily until it overshoots
        largest = std::max(largest, s);
        previous = s;
    }
    EXPECT_TRUE(grew);
    EXPECT_GT(largest, 2 * 1.05f) << "a pop overshoots its rest size";
    // The 61 frames run are well past the pop time of 0.3 s, so the size must be exactly the rest
    // size again, not merely close.
    EXPECT_FLOAT_EQ(look.localScale().x, 2);
    EXPECT_FLOAT_EQ(look.localScale().y, 2);

    test::TestEngine still;
    Transform& plain = MakeLook(still, R"({ "clip": "Bob" })");
    still.Frames(1);
    EXPECT_FLOAT_EQ(plain.localScale().x, 2) << "without a popTime it is at full size at once";
}

TEST_F(ClipMotionTest, CopiesShareTheirClipsAndAnEditedCopyMovesByItsOwn) {
    // A swarm's copies store their clips once; a copy whose clips are changed moves by the change alone.
    Object& second = eng->resources().LoadTemplate("templates/P.json")->Instantiate(eng.scene());
    auto* firstMotion = look->gameObject().GetComponent<ClipMotion>();
    auto* secondMotion = second.FindChild("Character")->FindChild("Look")->GetComponent<ClipMotion>();
    EXPECT_TRUE(firstMotion->settings().clips.SharesWith(secondMotion->settings().clips));
    // Editing has to detach this copy from the shared clips first. If it wrote through to the
    // shared list, the first look would lose its hop as well, which the heights and the bob value
    // below would show.
    secondMotion->EditSettings().clips.Edit()[0].bob = 0;  // the running clip no longer hops
    float highest[2] = {-1, -1};
    for (int i = 0; i < 120; ++i) {
        eng.Frames(1);
        highest[0] = std::max(highest[0], look->localPosition().y);
        // Both looks are sampled on the same frames, so the edited clip is the one difference
        // between them.
        highest[1] = std::max(highest[1], secondMotion->transform().localPosition().y);
    }
    EXPECT_NEAR(highest[0], 0.35f, 0.01f) << "the copy left alone hops as the template says";
    EXPECT_NEAR(highest[1], 0.25f, 1e-4f);
    EXPECT_EQ(firstMotion->settings().clips[0].bob, 0.1f);
    EXPECT_EQ(secondMotion->settings().blendTime, firstMotion->settings().blendTime) << "the rest of the settings came along";
}

TEST_F(ClipMotionTest, ABadClipEntryIsALoadErrorNamingTheKey) {
    eng.content().Write("templates/Bad.json", R"({ "name": "Bad", "components": [ { "type": "ClipMotion",
        "clips": [ { "clip": "Bob", "bounce": 1 } ] } ] })");
    try {
        eng->resources().LoadTemplate("templates/Bad.json");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        // The message has to name the key itself, so a failure to load for some other reason does
        // not pass.
        EXPECT_NE(std::string(e.what()).find("unknown key \"bounce\""), std::string::npos) << e.what();
    }
}

}  // namespace
