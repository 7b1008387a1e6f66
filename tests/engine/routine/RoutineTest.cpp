// Timed routines: waits of game time, a wait of zero, stopping, ownership.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
// Its routines log the frame index after each wait, so a test can compare whole lists of resume
// frames.
class Waiter : public Component {
public:
    std::vector<long> resumedAt;  // frame indices
    // The coroutine copies its parameters but reaches resumedAt through this, so it must not
    // resume once the component is gone.
    Routine Wait(float seconds, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitForSeconds{seconds};
            resumedAt.push_back(Engine::Get().time().frameCount);
        }
    }
    Routine NextFrames(int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitForNextFrame{};
            resumedAt.push_back(Engine::Get().time().frameCount);
        }
    }
};
}  // namespace

TEST(Routine, WaitOfZeroResumesOnALaterFrameAndNextFrameWaitsOneFrame) {
    test::TestEngine eng;
    auto* w = eng.scene().CreateObject("W").AddComponent<Waiter>();
    eng.Frames(1);  // frame 0
    w->StartRoutine(w->Wait(0.0f, 2));
    EXPECT_TRUE(w->resumedAt.empty()) << "never resumes inside the call that started it";
    eng.Frames(3);
    // Started after frame 0, the two waits end on frames 1 and 2; frame 3 runs with nothing left
    // to log.
    EXPECT_EQ(w->resumedAt, (std::vector<long>{1, 2}));

    w->resumedAt.clear();
    w->StartRoutine(w->NextFrames(2));
    eng.Frames(3);
    EXPECT_EQ(w->resumedAt, (std::vector<long>{4, 5}));
}

TEST(Routine, WaitOfSecondsEndsOnTheFrameTheFloatClockReachesIt) {
    test::TestEngine eng;
    auto* w = eng.scene().CreateObject("W").AddComponent<Waiter>();
    w->StartRoutine(w->Wait(1.0f, 1));  // before frame 0: clock at 0
    // Expected frame with the same float arithmetic as the engine.
    float t = 0;
    long expected = -1;
    // Adds frame by frame because rounding accumulates; dividing 1 by the frame time could be a
    // frame off. Frame f ends with f + 1 steps added.
    for (long f = 0; f < 200; ++f) {
        t += Time::kHeadlessFrameTime;
        if (t >= 0.0f + 1.0f) {
            expected = f;
            break;
        }
    }
    eng.Frames(100);
    ASSERT_EQ(w->resumedAt.size(), 1u);
    EXPECT_EQ(w->resumedAt[0], expected);
}

TEST(Routine, StopAndOwnerDestructionEndTheRoutine) {
    test::TestEngine eng;
    auto& obj = eng.scene().CreateObject("W");
    auto* w = obj.AddComponent<Waiter>();
    RoutineHandle h = w->StartRoutine(w->NextFrames(10));
    eng.Frames(2);
    EXPECT_EQ(w->resumedAt.size(), 2u);
    // Two of the ten waits are used up, so an unchanged size after three more frames shows the
    // stop worked.
    w->StopRoutine(h);
    w->StopRoutine(h);  // twice is harmless
    eng.Frames(3);
    EXPECT_EQ(w->resumedAt.size(), 2u);
    EXPECT_FALSE(eng.scene().routines().IsRunning(h));

    w->StartRoutine(w->NextFrames(10));
    // A count of one also shows the stopped routine is no longer held.
    EXPECT_EQ(eng.scene().routines().count(), 1u);
    // Destruction is deferred to the end of a frame, so one must run before the count drops; obj
    // and w dangle afterwards.
    obj.Destroy();
    eng.Frames(1);
    EXPECT_EQ(eng.scene().routines().count(), 0u);
}
