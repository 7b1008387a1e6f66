// Pointer and touch facts: edges within one frame, the first touch as button 0, touch phases and
// deltas, the mouse axes, and the [0, 1] screen coordinates of scripts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

struct InputTest : ::testing::Test {
    test::TestEngine eng;
    ScriptedInput script{*eng};
    const InputState& facts() { return eng->input(); }
    void Frame() { eng.Frames(1); }
};

TEST_F(InputTest, PressAndReleaseInOneFrameAreBothReported) {
    script.Tap({100, 200});
    Frame();
    EXPECT_TRUE(Input::ButtonPressed(0));
    EXPECT_TRUE(Input::ButtonReleased(0));
    EXPECT_FALSE(Input::ButtonHeld(0));
    EXPECT_EQ(Input::pointerPosition(), Vec2(100, 200));

    Frame();
    EXPECT_FALSE(facts().ButtonPressed(0));
    EXPECT_FALSE(facts().ButtonReleased(0));

    // A held press: down in one frame, held through the next, up in a third; other buttons stay apart.
    script.Press({10, 10});
    Frame();
    EXPECT_TRUE(facts().ButtonPressed(0) && facts().ButtonHeld(0));
    script.Press({10, 10}, 1);
    Frame();
    EXPECT_FALSE(facts().ButtonPressed(0));
    EXPECT_TRUE(facts().ButtonHeld(0));
    EXPECT_TRUE(facts().ButtonPressed(1));
    script.Release();
    Frame();
    EXPECT_TRUE(facts().ButtonReleased(0));
    EXPECT_FALSE(facts().ButtonHeld(0));
    EXPECT_TRUE(facts().ButtonHeld(1));
}

TEST_F(InputTest, FirstTouchActsAsButtonZero) {
    script.TouchDown(7, {50, 60});
    Frame();
    EXPECT_TRUE(facts().ButtonPressed(0));
    EXPECT_TRUE(facts().ButtonHeld(0));
    EXPECT_EQ(facts().pointerPosition(), Vec2(50, 60));
    EXPECT_EQ(facts().pressPosition(), Vec2(50, 60));

    // A second finger neither presses again nor moves the pointer; the first one does move it.
    script.TouchDown(8, {300, 300});
    script.TouchMove(8, {310, 300});
    script.TouchMove(7, {55, 70});
    Frame();
    EXPECT_FALSE(facts().ButtonPressed(0));
    EXPECT_EQ(facts().pointerPosition(), Vec2(55, 70));

    // Lifting the first finger releases button 0 although another finger is still down.
    script.TouchUp(7);
    Frame();
    EXPECT_TRUE(facts().ButtonReleased(0));
    EXPECT_FALSE(facts().ButtonHeld(0));

    // A finger that lands while another is down is not a first touch.
    script.TouchDown(9, {20, 20});
    Frame();
    EXPECT_FALSE(facts().ButtonPressed(0));
    EXPECT_FALSE(facts().ButtonHeld(0));

    script.TouchUp(8);
    script.TouchUp(9);
    script.TouchDown(10, {400, 500});
    Frame();
    EXPECT_TRUE(facts().ButtonPressed(0));
    EXPECT_EQ(facts().pointerPosition(), Vec2(400, 500));
    EXPECT_FALSE(facts().ButtonHeld(1));
}

TEST_F(InputTest, TouchPhasesAndDeltasOverAScriptedSequence) {
    using P = TouchPhase;
    struct Step {
        std::function<void(ScriptedInput&)> script;
        std::vector<Touch> expected;
    };
    const std::vector<Step> steps = {
        {[](ScriptedInput& s) { s.TouchDown(1, {10, 10}); }, {{1, {10, 10}, {0, 0}, P::Began}}},
        {[](ScriptedInput& s) {
             s.TouchMove(1, {12, 11});
             s.TouchMove(1, {15, 14});  // two moves in one frame add up
             s.TouchDown(2, {200, 100});
         },
         {{1, {15, 14}, {5, 4}, P::Moved}, {2, {200, 100}, {0, 0}, P::Began}}},
        {[](ScriptedInput& s) { s.TouchMove(2, {190, 130}); },
         {{1, {15, 14}, {0, 0}, P::Stationary}, {2, {190, 130}, {-10, 30}, P::Moved}}},
        {[](ScriptedInput& s) {
             s.TouchMove(1, {15, 20});
             s.TouchUp(1);
             s.TouchCancel(2);
             s.TouchDown(3, {5, 5});  // down and up within one frame
             s.TouchUp(3);
         },
         {{1, {15, 20}, {0, 6}, P::Ended}, {2, {190, 130}, {0, 0}, P::Cancelled}, {3, {5, 5}, {0, 0}, P::Began}}},
        {[](ScriptedInput&) {}, {{3, {5, 5}, {0, 0}, P::Ended}}},
        {[](ScriptedInput&) {}, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        steps[i].script(script);
        Frame();
        auto touches = facts().touches();
        ASSERT_EQ(touches.size(), steps[i].expected.size());
        for (size_t k = 0; k < touches.size(); ++k) {
            const Touch& want = steps[i].expected[k];
            EXPECT_EQ(touches[k].finger, want.finger) << k;
            EXPECT_EQ(touches[k].position, want.position) << k;
            EXPECT_EQ(touches[k].deltaPosition, want.deltaPosition) << k;
            EXPECT_EQ(touches[k].phase, want.phase) << k;
        }
    }
}

TEST_F(InputTest, MouseAxesArePixelsMovedThisFrameTimesTheScale) {
    script.MoveTo({100, 100});
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "the first position report is no motion";

    script.MoveTo({130, 80});
    script.MoveTo({140, 70});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 40 * InputState::kDefaultAxisPerPixel);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -30 * InputState::kDefaultAxisPerPixel);

    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0);

    // A press somewhere else is a jump; the first touch's motion counts like the mouse's.
    script.Press({500, 900});
    script.Release();
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    script.TouchDown(4, {10, 10});
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    script.TouchMove(4, {30, 15});
    script.TouchDown(5, {300, 300});
    script.TouchMove(5, {400, 400});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 20 * InputState::kDefaultAxisPerPixel);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 5 * InputState::kDefaultAxisPerPixel);
}

TEST_F(InputTest, NormalizedTopLeftPointsBecomeEnginePixels) {
    struct Case {
        Vec2 normalized, pixels;
    };
    const Case cases[] = {{{0, 0}, {0, 960}}, {{1, 1}, {540, 0}}, {{0.5f, 0.25f}, {270, 720}}, {{0.1f, 0.9f}, {54, 96}}};
    for (const Case& c : cases) {
        Vec2 p = script.Normalized(c.normalized);
        EXPECT_NEAR(p.x, c.pixels.x, 1e-3f);
        EXPECT_NEAR(p.y, c.pixels.y, 1e-3f);
        Vec2 back = NormalizedFromScreen(p, script.screenSize());
        EXPECT_NEAR(back.x, c.normalized.x, 1e-6f);
        EXPECT_NEAR(back.y, c.normalized.y, 1e-6f);
    }
    script.Tap(script.Normalized({0.5f, 0.25f}));
    Frame();
    EXPECT_EQ(facts().pressPosition(), Vec2(270, 720));
}

}  // namespace
