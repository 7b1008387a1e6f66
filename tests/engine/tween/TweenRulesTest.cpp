// The update rules of tweens: their clock, callbacks, kills, ids, loops and the death of their targets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

constexpr float kDt = Time::kHeadlessFrameTime;

struct TweenRules : ::testing::Test {
    test::TestEngine eng;
    Tweens& tweens = eng->tweens();
    std::vector<std::string> events;

    Transform& Make(const char* name, Transform* parent = nullptr) {
        return eng.scene().CreateObject(name, parent).transform;
    }
    long frame() { return eng->time().frameCount; }
    std::function<void()> Record(std::string what) {
        return [this, what] { events.push_back(what); };
    }
};

// Runs a piece of code from its frame handler once, on the frame it is told.
class RunOnFrame : public Component {
public:
    long when = 0;
    std::function<void()> action;
    long waitEndedAt = -1;
    void OnFrame() override {
        if (Engine::Get().time().frameCount == when && action) action();
    }
    Routine Wait(float seconds) {
        co_await WaitForSeconds{seconds};
        waitEndedAt = Engine::Get().time().frameCount;
    }
};

class NoteDestroyed : public Component {
public:
    std::vector<std::string>* events = nullptr;
    void OnDestroyed() override { events->push_back("destroyed " + gameObject().name()); }
};

}  // namespace

TEST_F(TweenRules, ValuesFollowTheFloatClockAndTheLastFrameWritesTheEndValue) {
    Transform& a = Make("A");
    long doneAt = -1;
    tweens.LocalScale(a, Vec3(3), 0.5f).SetEase(Ease::Linear).OnComplete([&] { doneAt = frame(); });
    // Made between frames, it counts from the last frame run, like a timed routine.
    float elapsed = 0;
    long expectedDone = -1;
    for (long f = 0; f < 40; ++f) {
        eng.Frames(1);
        elapsed += kDt;
        float expected = elapsed >= 0.5f ? 3.0f : 1.0f + (3.0f - 1.0f) * (elapsed / 0.5f);
        if (elapsed >= 0.5f && expectedDone < 0) expectedDone = f;
        ASSERT_EQ(a.localScale().x, expected) << "frame " << f;
    }
    EXPECT_EQ(doneAt, expectedDone);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenRules, ATweenAndATimedRoutineStartedTogetherEndOnTheSameFrame) {
    Transform& a = Make("A");
    auto* runner = a.gameObject().AddComponent<RunOnFrame>();
    long tweenDoneAt = -1;
    runner->when = 3;
    runner->action = [&] {
        tweens.LocalPosition(a, Vec3(0, 0, 1), 0.75f).OnComplete([&] { tweenDoneAt = frame(); });
        runner->StartRoutine(runner->Wait(0.75f));
        // The frame it is made in moves it by no time: it still reads its start value.
    };
    eng.Frames(4);
    EXPECT_EQ(a.localPosition(), Vec3(0));
    eng.Frames(60);
    ASSERT_GT(runner->waitEndedAt, 3);
    EXPECT_EQ(tweenDoneAt, runner->waitEndedAt);
}

TEST_F(TweenRules, KillRunsTheKillCallbackAtOnceAndNeverTheCompletion) {
    Transform& a = Make("A");
    Transform& b = Make("B");
    int id = a.GetInstanceID();
    tweens.LocalScale(a, Vec3(2), 1).SetId(id).OnKill(Record("kill scale")).OnComplete(Record("complete scale"));
    tweens.LocalPosition(a, Vec3(1), 1).SetId(id).OnKill(Record("kill move")).OnComplete(Record("complete move"));
    TweenHandle spin = tweens.LocalRotation(a, {0, 360, 0}, 1, RotateMode::Full)
                           .SetLoops(-1, LoopType::Incremental)
                           .SetId("Rotation" + std::to_string(id))
                           .OnKill(Record("kill spin"))
                           .handle();
    tweens.LocalScale(b, Vec3(2), 1).SetId(b.GetInstanceID()).OnKill(Record("kill other"));
    eng.Frames(10);
    Vec3 scaleWhenKilled = a.localScale();

    EXPECT_EQ(tweens.Kill(id), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"kill scale", "kill move"})) << "at once, in creation order";
    EXPECT_TRUE(tweens.IsActive(spin)) << "a kill by the integer id leaves the text id alone";
    eng.Frames(70);
    EXPECT_EQ(a.localScale(), scaleWhenKilled) << "killed where it was, not completed";
    EXPECT_EQ(tweens.Kill(id), 0);

    events.clear();
    EXPECT_EQ(tweens.Kill("Rotation" + std::to_string(id)), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"kill spin"}));
    EXPECT_FALSE(tweens.IsActive(spin));
    EXPECT_FALSE(tweens.Kill(spin)) << "a second kill through a stale handle does nothing";
}

TEST_F(TweenRules, AFinishedTweensKillCallbackRunsAtTheEndOfThePass) {
    // A selection ring: the border's grow ends and its kill callback zeroes the circle, whose own grow
    // (made later, so updated later in the same pass) has already written its value that frame.
    Transform& border = Make("Border");
    Transform& circle = Make("Circle");
    border.SetLocalScale(Vec3(0));
    float circleAtCompletion = -1;
    TweenHandle grow = tweens.LocalScale(border, Vec3(5.5f), 0.25f)
                           .SetEase(Ease::OutBack)
                           .OnComplete([&] {
                               events.push_back("complete");
                               circleAtCompletion = circle.localScale().x;
                           })
                           .OnKill([&] {
                               events.push_back("kill");
                               circle.SetLocalScale(Vec3(0));
                           })
                           .handle();
    tweens.LocalScale(circle, Vec3(5.5f), 0.25f).From(Vec3(0)).SetEase(Ease::OutBack).SetDelay(0.125f);

    float previousCircle = 0;
    while (tweens.IsActive(grow)) {
        previousCircle = circle.localScale().x;
        eng.Frames(1);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_EQ(border.localScale(), Vec3(5.5f));
    EXPECT_EQ(circleAtCompletion, previousCircle) << "the completion runs inside the border's own update";
    EXPECT_GT(previousCircle, 0.0f);
    EXPECT_EQ(circle.localScale(), Vec3(0)) << "the kill callback ran after the circle's update";
    eng.Frames(1);
    EXPECT_GT(circle.localScale().x, previousCircle) << "the circle's grow goes on and writes again";
}

TEST_F(TweenRules, KillByIdFromInsideAKillCallback) {
    Transform& a = Make("A");
    int killCallbacks = 0;
    bool remadeCompleted = false;
    tweens.LocalScale(a, Vec3(2), 1).SetId(7).OnKill([&] {
        ++killCallbacks;
        tweens.Kill(7);  // reaches the other two; this one is already gone
        // Made inside the kill: newer than the outer Kill call, so it survives it.
        tweens.LocalPosition(a, Vec3(1), 0.1f).SetId(7).OnComplete([&] { remadeCompleted = true; });
    });
    tweens.LocalPosition(a, Vec3(2), 1).SetId(7).OnKill([&] { ++killCallbacks; });
    tweens.LocalRotation(a, {0, 90, 0}, 1).SetId(7).OnKill([&] {
        ++killCallbacks;
        tweens.Kill(7);
    });
    eng.Frames(2);
    tweens.Kill(7);
    EXPECT_EQ(killCallbacks, 3) << "each kill callback exactly once";
    EXPECT_EQ(tweens.count(), 1u);
    eng.Frames(10);
    EXPECT_TRUE(remadeCompleted);
    EXPECT_EQ(a.localPosition(), Vec3(1));
}

TEST_F(TweenRules, AKillFromItsOwnCompletionRunsTheKillCallbackOnce) {
    Transform& a = Make("A");
    int kills = 0;
    tweens.LocalScale(a, Vec3(2), 0.1f).SetId(3).OnComplete([&] { tweens.Kill(3); }).OnKill([&] { ++kills; });
    eng.Frames(10);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(a.localScale(), Vec3(2));
}

TEST_F(TweenRules, ANewTweenStartedFromACompletionOnTheSameTargetGoesOnFromTheEnd) {
    Transform& a = Make("A");
    long firstDone = -1;
    bool secondKilled = false, secondDone = false;
    const float d = 0.25f;
    tweens.LocalPosition(a, Vec3(1, 0, 0), d).SetId(5).SetEase(Ease::Linear).OnComplete([&] {
        firstDone = frame();
        // Same target, same id: the old tween's removal at the end of this pass must not take it along.
        tweens.LocalPosition(a, Vec3(2, 0, 0), d)
            .SetId(5)
            .SetEase(Ease::Linear)
            .OnKill([&] { secondKilled = true; })
            .OnComplete([&] { secondDone = true; });
    });
    while (firstDone < 0) eng.Frames(1);
    EXPECT_EQ(a.localPosition().x, 1.0f);
    eng.Frames(1);
    // Made inside the pass, it starts in the next one with that frame's full time.
    EXPECT_EQ(a.localPosition().x, 1.0f + (2.0f - 1.0f) * (kDt / d));
    EXPECT_FALSE(secondKilled);
    eng.Frames(20);
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(a.localPosition().x, 2.0f);
}

TEST_F(TweenRules, ADelayedTweenReadsItsStartWhenTheDelayEndsUnlessGivenOne) {
    struct Case {
        bool from;
        float expectedStart;
    };
    for (Case c : {Case{false, 2.0f}, Case{true, 0.5f}}) {
        Transform& a = Make("A");
        a.SetLocalScale(Vec3(1));
        Tween& t = tweens.LocalScale(a, Vec3(3), 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
        if (c.from) {
            t.From(Vec3(0.5f));
            EXPECT_EQ(a.localScale(), Vec3(0.5f)) << "a start value is written at once";
        }
        eng.Frames(5);
        a.SetLocalScale(Vec3(2));  // written during the delay
        // Up to the frame in which the delay ends, with the tween's own arithmetic; the rest of that
        // frame counts towards the tween.
        float waited = 0;
        for (int i = 0; i < 5; ++i) waited += kDt;
        int frames = 0;
        while (waited < 0.25f) {
            waited += kDt;
            ++frames;
        }
        eng.Frames(frames);
        float into = waited - 0.25f;
        EXPECT_NEAR(a.localScale().x, c.expectedStart + (3 - c.expectedStart) * (into / 0.5f), 1e-5f) << "from " << c.from;
        eng.Frames(40);
        EXPECT_EQ(a.localScale(), Vec3(3));
    }
}

TEST_F(TweenRules, LoopKinds) {
    // Linear 0 → 1 in 0.25 s per loop, after a delay of 0.5 s that applies once.
    struct Case {
        LoopType type;
        int loops;
        float valueAtOneAndAHalfLoops;
        float end;
    };
    const Case cases[] = {
        {LoopType::Restart, 3, 0.5f, 1},
        {LoopType::Yoyo, 2, 0.5f, 0},  // out and back: ends where it started
        {LoopType::Yoyo, 3, 0.5f, 1},
        {LoopType::Incremental, 3, 1.5f, 3},  // each loop goes on from the last end
    };
    for (const Case& c : cases) {
        test::TestEngine e;
        Transform& a = e.scene().CreateObject("A").transform;
        a.SetLocalPosition(Vec3(0));
        long doneAt = -1;
        e->tweens()
            .LocalPosition(a, Vec3(1, 0, 0), 0.25f)
            .SetEase(Ease::Linear)
            .SetDelay(0.5f)
            .SetLoops(c.loops, c.type)
            .OnComplete([&] { doneAt = e->time().frameCount; });
        e.Frames(30 + 22);  // 0.5 s of delay, then 22 frames ≈ 1.47 loops
        float expected = 0;
        {
            // The value 22 frames into the loops, with one loop ending near frame 15.
            float sum = 0;
            for (int i = 0; i < 52; ++i) sum += kDt;
            float into = (sum - 0.5f) / 0.25f;  // loops played, about 1.47
            float inLoop = into - 1;
            expected = c.valueAtOneAndAHalfLoops + (inLoop - 0.5f) * (c.type == LoopType::Yoyo ? -1.0f : 1.0f);
        }
        EXPECT_NEAR(a.localPosition().x, expected, 1e-4f) << static_cast<int>(c.type) << " x" << c.loops;
        e.Frames(60);
        EXPECT_NEAR(a.localPosition().x, c.end, 1e-6f) << static_cast<int>(c.type) << " x" << c.loops;
        // 0.5 s + loops × 0.25 s at 60 frames a second, counted from frame 0.
        long ideal = 30 + 15 * c.loops - 1;
        EXPECT_NEAR(static_cast<double>(doneAt), static_cast<double>(ideal), 1.0) << "the delay is not repeated per loop";
    }
}

TEST_F(TweenRules, AnInfiniteLoopNeverCompletes) {
    Transform& a = Make("A");
    bool completed = false;
    TweenHandle h = tweens.LocalScale(a, Vec3(2), 0.1f)
                        .SetLoops(-1, LoopType::Yoyo)
                        .OnComplete([&] { completed = true; })
                        .handle();
    eng.Frames(600);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(tweens.IsActive(h));
    EXPECT_EQ(tweens.count(), 1u);
}

TEST_F(TweenRules, TweensOfARemovedObjectDieAtTheEndOfTheFrameWhileItIsReadable) {
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    Transform& bystander = Make("Bystander");
    parent.gameObject().AddComponent<NoteDestroyed>()->events = &events;
    child.SetLocalPosition(Vec3(0));
    tweens.LocalPosition(child, Vec3(0, 0, 10), 1).SetEase(Ease::Linear).OnComplete(Record("completed")).OnKill([&] {
        events.push_back("killed " + child.gameObject().name() + " at z " + std::to_string(child.localPosition().z > 0));
    });
    TweenHandle other = tweens.LocalPosition(bystander, Vec3(1), 1).handle();
    auto* runner = bystander.gameObject().AddComponent<RunOnFrame>();
    runner->when = 5;
    float zBefore = 0;
    runner->action = [&] {
        zBefore = child.localPosition().z;
        parent.gameObject().Destroy();
    };
    eng.Frames(6);
    EXPECT_EQ(events, (std::vector<std::string>{"destroyed Parent", "killed Child at z 1"}))
        << "after the destruction handlers, while the object can still be read";
    EXPECT_GT(zBefore, 0.0f);
    EXPECT_TRUE(tweens.IsActive(other));
    EXPECT_EQ(tweens.count(), 1u);
}

TEST_F(TweenRules, LoadingASceneKillsTheOldScenesTweensAndWatchesTheNewOne) {
    eng.content().Write("scenes/S.json", R"({ "name": "S", "objects": [ { "name": "Box" } ] })");
    eng->LoadScene("scenes/S.json");
    for (int round = 0; round < 2; ++round) {
        Object* box = eng.scene().FindRoot("Box");
        ASSERT_NE(box, nullptr);
        int kills = 0;
        tweens.LocalScale(box->transform, Vec3(2), 1).OnKill([&] { ++kills; });
        eng.Frames(2);
        if (round == 0) eng->LoadScene("scenes/S.json");
        else {
            box->Destroy();
            eng.Frames(1);
        }
        EXPECT_EQ(kills, 1) << "round " << round;
        EXPECT_EQ(tweens.count(), 0u);
    }
}

TEST_F(TweenRules, AStaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
    Transform& a = Make("A");
    TweenHandle old = tweens.LocalScale(a, Vec3(2), 0.05f).handle();
    eng.Frames(10);  // completed, removed, its slot freed
    TweenHandle fresh = tweens.LocalScale(a, Vec3(3), 1).handle();
    ASSERT_EQ(fresh.slot, old.slot);
    EXPECT_FALSE(tweens.IsActive(old));
    EXPECT_FALSE(tweens.Kill(old));
    EXPECT_TRUE(tweens.IsActive(fresh));
}

// A burst's worth of tweens, each with an id of its own, made across several blocks of the tweens' store
// and with room made ahead for some of them (a gate's scale-ins): each kill by id reaches its own tween
// and no other, whether its id went in before or after the index last grew.
TEST_F(TweenRules, ManyIdsMadeWithAndWithoutRoomMadeAheadAreEachKilledAlone) {
    std::vector<Transform*> targets;
    std::vector<TweenHandle> handles;
    auto killed = std::make_shared<std::vector<int>>();  // the rest are killed as the scene goes, after this body
    for (int i = 0; i < 700; ++i) {
        if (i % 100 == 0) tweens.Reserve(i % 200 == 0 ? 150 : 3);
        Transform& t = Make("Clone");
        targets.push_back(&t);
        const int id = t.GetInstanceID();
        handles.push_back(tweens.LocalScale(t, Vec3(1), 0.3f).SetId(id).OnKill([killed, id] { killed->push_back(id); }).handle());
    }
    ASSERT_EQ(tweens.count(), 700u);
    std::vector<int> want;
    for (size_t i = 0; i < targets.size(); i += 3) {
        EXPECT_EQ(tweens.Kill(targets[i]->GetInstanceID()), 1);
        want.push_back(targets[i]->GetInstanceID());
    }
    EXPECT_EQ(*killed, want);
    for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(tweens.IsActive(handles[i]), i % 3 != 0) << i;
    EXPECT_EQ(tweens.Kill(targets[0]->GetInstanceID()), 0) << "killed once only";
    EXPECT_EQ(tweens.KillTweensOf(*targets[1]), 1);
    EXPECT_EQ(tweens.count(), 700u - want.size() - 1);
}
