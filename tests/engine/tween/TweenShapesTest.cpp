// What each kind of tween writes: rotations in both modes, speed-based timing, punch, jump and path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/tween/Tweens.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

constexpr float kDt = Time::kHeadlessFrameTime;

// Adds the step once per frame instead of multiplying, so float rounding builds up as in a clock
// advanced frame by frame. Near a boundary such as 2.5 s the two ways can differ by a frame.
float SumOfFrames(int frames) {
    float t = 0;
    for (int i = 0; i < frames; ++i) t += kDt;
    return t;
}

// The dot product of two unit quaternions is the cosine of half the angle between them. fabs makes
// q and -q, the same rotation, count as equal, and min keeps rounding above 1 from turning acos
// into NaN. Identity against a quarter turn: dot 0.7071, acos 45, result 90.
float DegreesBetween(Quat a, Quat b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

struct TweenShapes : ::testing::Test {
    test::TestEngine eng;
    // Must stay below eng: members are initialised in order of declaration, and this reference is
    // taken from the running engine.
    Tweens& tweens = eng->tweens();
    Transform& Make() { return eng.scene().CreateObject("T").transform; }
};

}  // namespace

// With linear easing the pose at any moment is startAngle + degreesPerSecond * time about one
// axis, so each case compares a single frame with that formula. The endless cases stop after
// several loops, which shows that each loop goes on from where the last one ended.
TEST_F(TweenShapes, RotationModes) {
    struct Case {
        const char* what;
        Vec3 startEuler;
        Vec3 toEuler;
        RotateMode mode;
        float duration;
        float delay;
        int loops;  // incremental
        int frames;
        Vec3 axis;
        double startAngle;  // about axis
        // Signed, and along the way really taken: from 350 to 0 the shortest mode gives +10, not
        // -350.
        double degreesPerSecond;
    };
    const Case cases[] = {
        {"the shortest way across 0", {0, 350, 0}, {0, 0, 0}, RotateMode::Shortest, 1, 0, 1, 30, {0, 1, 0}, 350, 10},
        {"a full turn", {0, 0, 0}, {0, 360, 0}, RotateMode::Full, 1, 0, 1, 30, {0, 1, 0}, 0, 360},
        {"a lid opening backwards", {0, 0, 0}, {-135, 0, 0}, RotateMode::Full, 0.7f, 0, 1, 21, {1, 0, 0}, 0, -135 / 0.7},
        {"a ring spinning after its grow", {0, 0, 0}, {0, 0, 35}, RotateMode::Full, 0.5f, 0.25f, -1, 600, {0, 0, 1}, 0, 70},
        {"a stack spinning for ever", {0, 0, 0}, {0, 360, 0}, RotateMode::Full, 5, 0, -1, 450, {0, 1, 0}, 0, 72},
        {"shortest, incremental", {0, 0, 0}, {0, 90, 0}, RotateMode::Shortest, 1, 0, -1, 150, {0, 1, 0}, 0, 90},
    };
    for (const Case& c : cases) {
        Transform& t = Make();
        t.SetLocalEulerAngles(c.startEuler);
        bool completed = false;
        tweens.LocalRotation(t, c.toEuler, c.duration, c.mode)
            .SetEase(Ease::Linear)
            .SetDelay(c.delay)
            .SetLoops(c.loops, LoopType::Incremental)
            .OnComplete([&] { completed = true; });
        eng.Frames(c.frames);
        // The delay does not turn the object, so it comes off the elapsed time. The ring runs 600
        // frames, 10 s, of which 9.75 s turn it: 682.5 degrees, compared as 322.5.
        double seconds = static_cast<double>(SumOfFrames(c.frames)) - c.delay;
        double angle = c.startAngle + c.degreesPerSecond * seconds;
        // fmod works in double before the cast, so whole turns do not use up float precision. It
        // keeps the sign, which the lid needs: 0.35 s gives -67.5 degrees.
        EXPECT_LT(DegreesBetween(t.localRotation(), AngleAxis(static_cast<float>(std::fmod(angle, 360.0)), c.axis)), 0.05f)
            << c.what;
        if (c.loops < 0) {
            EXPECT_FALSE(completed) << c.what;
        }
        tweens.KillTweensOf(t);  // its callback refers to this iteration's locals
    }
}

TEST_F(TweenShapes, SpeedBasedTweensLastTheirLengthOverTheSpeed) {
    // Takes a function that starts the tween, not the tween itself, so that creation, the callback
    // and the reading of the frame counter all fall within the same frame.
    auto run = [&](const char* what, float expectedSeconds, auto start) {
        // Stays -1 if the tween does not complete in the frames below, which makes the difference
        // at the end negative or far too small and fails the check.
        long doneAt = -1;
        Tween& tween = start();
        tween.OnComplete([&] { doneAt = eng->time().frameCount; });
        long from = eng->time().frameCount;
        // 400 frames are about 6.7 s: ample for the 2 and 2.5 s expected, but far too short if the
        // 99 passed as duration were still taken as seconds.
        eng.Frames(400);
        // The first frame whose summed time reaches the duration, counted from the next frame.
        int frames = 1;
        while (SumOfFrames(frames) < expectedSeconds) ++frames;
        EXPECT_NEAR(static_cast<double>(doneAt - from), static_cast<double>(frames), 1.0) << what;
    };
    // The return type is written out because a deduced one would drop the reference. The distance
    // from the origin to (3, 4, 0) is 5, and 5 / 2 gives 2.5 s.
    run("a move of length 5 at 2 per second", 2.5f, [&]() -> Tween& {
        return tweens.LocalPosition(Make(), {3, 4, 0}, 99).SetSpeed(2);
    });
    run("a quarter turn at 45 degrees per second", 2.0f, [&]() -> Tween& {
        return tweens.LocalRotation(Make(), {0, 90, 0}, 99, RotateMode::Full).SetSpeed(45);
    });
    // The starting position is not among the points but counts towards the length: 0 to 5 to 10
    // along z, and 10 / 4 gives 2.5 s.
    const Vec3 line[] = {{0, 0, 5}, {0, 0, 10}};
    run("a straight path of length 10 at 4 per second", 2.5f, [&]() -> Tween& {
        return tweens.Path(Make(), line, 99).SetSpeed(4);
    });
}

TEST_F(TweenShapes, APathRunsAtConstantSpeedAndLooksAheadAlongIt) {
    // Points on a circle of radius 5 about the origin, unevenly spaced, from where the object stands.
    auto onCircle = [](float degrees) {
        return Vec3(5 * std::cos(glm::radians(degrees)), 0, 5 * std::sin(glm::radians(degrees)));
    };
    // With the start at 0 degrees the gaps are 20, 40, 30 and 60 degrees. A path giving each
    // segment equal time would move at visibly different speeds.
    const std::vector<Vec3> points = {onCircle(20), onCircle(60), onCircle(90), onCircle(150)};
    Transform& looking = Make();
    Transform& plain = Make();
    for (Transform* t : {&looking, &plain}) t->SetPosition(onCircle(0));
    bool done = false;
    tweens.Path(looking, points, 0).SetSpeed(5).SetResolution(10).SetLookAhead(0.01f).OnComplete([&] { done = true; });
    // The same path without look-ahead or an explicit resolution, as a control: its positions must
    // match exactly while its rotation stays untouched.
    tweens.Path(plain, points, 0).SetSpeed(5);

    eng.Frames(1);  // the first pass starts both from where they stand
    std::vector<float> steps;
    Vec3 last = looking.position();
    while (!done) {
        eng.Frames(1);
        Vec3 step = looking.position() - last;
        last = looking.position();
        // The completing frame covers only what is left of the path, so its shorter step would
        // spoil the comparison of lengths.
        if (done) break;
        steps.push_back(glm::length(step));
        // A dot product of 0.995 allows about 5.7 degrees between the facing and the chord of the
        // last step.
        EXPECT_GT(glm::dot(looking.forward(), glm::normalize(step)), 0.995f) << "turned along the path";
        EXPECT_TRUE(looking.sweepOnSync()) << "written as a continuous move";
        EXPECT_EQ(plain.position(), looking.position());
    }
    // An assertion that stops the test, since the lines below step past the first element and
    // dereference the results of the search.
    ASSERT_GT(steps.size(), 20u);
    auto [shortest, longest] = std::minmax_element(steps.begin() + 1, steps.end());
    EXPECT_LT(*longest / *shortest, 1.03f) << "equal time, equal distance, whatever the spacing of the points";
    EXPECT_NEAR(glm::length(looking.position() - points.back()), 0.0f, 1e-4f);
    EXPECT_EQ(plain.rotation(), Quat(1, 0, 0, 0)) << "no look-ahead, no turning";
}

TEST_F(TweenShapes, AJumpLandsOnItsEndAfterItsHops) {
    struct Case {
        int jumps;
        bool snapping;
        // A hop is a parabola, 4 * height * p * (1 - p). With height 2, one hop gives 1.5 at a
        // quarter and 2 at half. Two hops take half the time each, so the quarter is the top of
        // the first and the half is its landing.
        float heightAtQuarter;
        float heightAtHalf;
    };
    for (Case c : {Case{1, false, 1.5f, 2}, Case{2, false, 2, 0}, Case{1, true, 1.5f, 2}}) {
        Transform& t = Make();
        t.SetPosition({0, 1, 0});
        tweens.Jump(t, {4, 1, -8}, 2, c.jumps, 1, c.snapping);  // the default easing of a jump is linear
        // Entry i holds the position after i + 1 frames, hence the indices 14 and 29 for frames 15
        // and 30.
        std::vector<Vec3> path;
        // The jump takes 60 frames; the ten more show that it stays on its end.
        for (int i = 0; i < 70; ++i) {
            eng.Frames(1);
            path.push_back(t.position());
            if (c.snapping) {
                EXPECT_EQ(path.back(), glm::round(path.back())) << "whole units";
            }
        }
        if (!c.snapping) {
            EXPECT_NEAR(path[14].y - 1, c.heightAtQuarter, 0.02f) << c.jumps << " jumps";  // 0.25 s
            EXPECT_NEAR(path[29].y - 1, c.heightAtHalf, 0.02f) << c.jumps << " jumps";     // 0.5 s
            EXPECT_NEAR(path[29].x, 2, 0.01f);
        } else {
            // Only the half-way height is compared when snapping: it is whole, so it must match
            // exactly, while 1 + 1.5 at the quarter lies right between two whole units.
            EXPECT_EQ(path[29].y - 1, c.heightAtHalf);
        }
        EXPECT_EQ(path.back(), Vec3(4, 1, -8));
    }
}

TEST_F(TweenShapes, APunchWobblesAboutItsStartFirstTowardsThePunch) {
    struct Case {
        int vibrato;
        float duration;
        float elasticity;
        Ease ease;
        // In the rows with elasticity 1 this is 2 * vibrato * duration - 1: 3, 1 and 0.
        int expectedCrossings;  // times the wobble passes through the start value
    };
    const Case cases[] = {
        {2, 1, 1, Ease::Linear, 3},        // four half swings, each smaller
        {2, 1, 0, Ease::Linear, 0},        // no swing past the start
        {10, 0.1f, 1, Ease::InOutSine, 1}, // the deflector's short wobble: out, then back past the start
        {5, 0.1f, 1, Ease::Default, 0},    // the turret's: out and back
    };
    for (const Case& c : cases) {
        Transform& t = Make();
        // Three different values, so that a write to the wrong axis shows.
        t.SetLocalScale({2, 3, 4});
        bool done = false;
        tweens.PunchScale(t, {0.5f, 0, 0}, c.duration, c.vibrato, c.elasticity).SetEase(c.ease).OnComplete([&] {
            done = true;
        });
        std::vector<float> offsets;
        while (!done) {
            eng.Frames(1);
            offsets.push_back(t.localScale().x - 2);
            EXPECT_EQ(t.localScale().y, 3.0f);
            EXPECT_EQ(t.localScale().z, 4.0f);
        }
        // Looks for the first offset that is not zero, as the scale may still be at its start in
        // the earliest frames.
        auto firstMove = std::find_if(offsets.begin(), offsets.end(), [](float o) { return o != 0; });
        ASSERT_NE(firstMove, offsets.end());
        EXPECT_GT(*firstMove, 0.0f) << "first towards start + punch";
        int crossings = 0;
        // Starts positive because the first swing must go towards the punch. An offset of exactly
        // zero is no crossing, only a change of side: 0.2, 0, -0.1, 0.05 counts 2.
        float sign = 1;
        for (float o : offsets)
            if (o * sign < 0) {
                ++crossings;
                sign = -sign;
            }
        EXPECT_EQ(crossings, c.expectedCrossings) << "vibrato " << c.vibrato << ", elasticity " << c.elasticity;
        EXPECT_LE(*std::max_element(offsets.begin(), offsets.end()), 0.5f + 1e-6f);
        if (c.elasticity == 0) {
            EXPECT_GE(*std::min_element(offsets.begin(), offsets.end()), 0.0f);
        }
        EXPECT_EQ(t.localScale(), Vec3(2, 3, 4)) << "ends at rest";
    }
}

TEST_F(TweenShapes, ALocalHeightTweenLeavesTheOtherAxesToOthers) {
    Transform& t = Make();
    t.SetLocalPosition({1, 0, 2});
    tweens.LocalHeight(t, -1.5f, 0.1f);
    eng.Frames(2);
    EXPECT_TRUE(t.sweepOnSync());
    // Plays the part of other code that moves the object sideways in mid-tween, keeping the height
    // reached so far. Had the tween stored a whole position at its start, x and z would jump back
    // to 1 and 2.
    t.SetLocalPosition({7, t.localPosition().y, 8});
    eng.Frames(10);
    EXPECT_EQ(t.localPosition(), Vec3(7, -1.5f, 8));
}

TEST_F(TweenShapes, EasingCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the formulas: InOutSine at 0.25 is (1 - cos 45°) / 2 = 0.14645.
    // InBack and OutBack mirror each other, so their values at 0.5 add up to 1. OutBounce reaches
    // 1 for the first time at 1 / 2.75 and then falls away again.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)}, {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, 0.14645f}, {Ease::InQuad, 0.5f, 0.25f},              {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},          {Ease::Default, 0.5f, 0.75f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},         {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1 / 2.75f, 1},   {Ease::OutBounce, 0.9f, 0.988125f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad,
                   Ease::InBack, Ease::OutBack, Ease::OutBounce}) {
        EXPECT_NEAR(Evaluate(e, 0), 0.0f, 1e-6f) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1), 1.0f, 1e-6f) << static_cast<int>(e);
    }
    // The back curves overshoot by the classic 10 %.
    float peak = 0;
    // Samples in steps of 0.001, fine enough around the flat top of the curve for the tolerance
    // below.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, static_cast<float>(i) / 1000));
    EXPECT_NEAR(peak, 1.0998f, 1e-3f);
}
