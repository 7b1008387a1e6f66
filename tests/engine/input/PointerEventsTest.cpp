// Press, drag and release on colliders, through the real frame loop, the main camera and the physics
// world's ray cast.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

class Recorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void OnPointerPress() override { Write("Press"); }
    void OnPointerDrag() override { Write("Drag"); }
    void OnPointerRelease() override { Write("Release"); }
    void Write(const char* what) { log->push_back(tag + ":" + what + "@" + std::to_string(Engine::Get().time().frameCount)); }
};

struct PointerEventsTest : ::testing::Test {
    test::TestEngine eng;
    ScriptedInput script{*eng};
    std::vector<std::string> log;
    Camera* camera = nullptr;

    PointerEventsTest() {
        Object& cam = eng.scene().CreateObject("Camera");
        cam.transform.SetPosition({0, 0, -10});
        camera = cam.AddComponent<Camera>();
    }

    Object& Sphere(const std::string& name, Vec3 at) {
        Object& o = eng.scene().CreateObject(name);
        o.transform.SetPosition(at);
        o.AddComponent<SphereCollider>()->SetRadius(1);
        AddRecorder(o, name);
        return o;
    }
    Recorder* AddRecorder(Object& o, const std::string& tag) {
        auto* r = o.AddComponent<Recorder>();
        r->log = &log;
        r->tag = tag;
        return r;
    }
    Vec2 ScreenOf(Vec3 world) { return Vec2(camera->WorldToScreenPoint(world)); }
    long frame() { return eng->time().frameCount; }
    std::string At(const std::string& event, long f) { return event + "@" + std::to_string(f); }
};

// Mouse and first touch take the same road to the collider.
struct Source {
    const char* name;
    std::function<void(ScriptedInput&, Vec2)> press, move;
    std::function<void(ScriptedInput&)> release;
};
const Source kSources[] = {
    {"mouse", [](ScriptedInput& s, Vec2 p) { s.Press(p); }, [](ScriptedInput& s, Vec2 p) { s.MoveTo(p); },
     [](ScriptedInput& s) { s.Release(); }},
    {"first touch", [](ScriptedInput& s, Vec2 p) { s.TouchDown(3, p); }, [](ScriptedInput& s, Vec2 p) { s.TouchMove(3, p); },
     [](ScriptedInput& s) { s.TouchUp(3); }},
};

TEST_F(PointerEventsTest, ReleaseReachesThePressedObjectEvenWhenReleasedElsewhere) {
    Sphere("A", {0, 0, 0});
    Sphere("B", {3, 0, 0});
    eng.Frames(1);
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.name);
        log.clear();
        long start = frame();
        source.press(script, ScreenOf({0, 0, 0}));
        eng.Frames(1);
        source.move(script, ScreenOf({1.5f, 0, 0}));
        eng.Frames(1);
        source.move(script, ScreenOf({3, 0, 0}));  // over B now
        eng.Frames(2);
        source.release(script);
        eng.Frames(2);
        std::vector<std::string> want = {At("A:Press", start), At("A:Drag", start + 1), At("A:Drag", start + 2),
                                         At("A:Drag", start + 3), At("A:Release", start + 4)};
        EXPECT_EQ(log, want);
    }
}

TEST_F(PointerEventsTest, PressOnNothingReachesNobody) {
    Sphere("A", {0, 0, 0});
    Object& hidden = Sphere("OnIgnoreLayer", {0, 3, 0});
    hidden.SetLayer(Layers::kIgnoreRaycast);
    eng.Frames(1);
    script.Press({20, 20});  // a corner far from A
    eng.Frames(1);
    script.MoveTo(ScreenOf({0, 0, 0}));  // dragging over A afterwards does not make it pressed
    eng.Frames(2);
    script.Release();
    eng.Frames(1);
    script.Tap(ScreenOf({0, 3, 0}));
    eng.Frames(1);
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(eng->pointerEvents().pressedObject(), nullptr);
}

TEST_F(PointerEventsTest, PressAndReleaseInOneFrameDeliverBothAndNoDrag) {
    Sphere("A", {0, 0, 0});
    eng.Frames(1);
    long f = frame();
    script.Tap(ScreenOf({0, 0, 0}));
    eng.Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{At("A:Press", f), At("A:Release", f)}));

    // Held, then released and pressed again within one frame: the old press ends before the new one.
    Sphere("B", {3, 0, 0});
    log.clear();
    script.Press(ScreenOf({0, 0, 0}));
    eng.Frames(1);
    f = frame();
    script.Release();
    script.Press(ScreenOf({3, 0, 0}));
    eng.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{At("A:Press", f - 1), At("A:Release", f), At("B:Press", f)}));
}

TEST_F(PointerEventsTest, DestroyedTargetGetsNoFurtherDragNorRelease) {
    Object& a = Sphere("A", {0, 0, 0});
    eng.Frames(1);
    long f = frame();
    script.Press(ScreenOf({0, 0, 0}));
    eng.Frames(2);
    a.Destroy();  // still readable until the end of the next frame
    eng.Frames(2);
    script.Release();
    eng.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{At("A:Press", f), At("A:Drag", f + 1)}));
}

// Adds a recorder to its target from a fixed step, between the frame's first-frame handlers and its
// pointer events.
class FixedStepAdder : public Component {
public:
    std::function<void()> add;
    long addedAt = -1;
    void OnFixedStep() override {
        if (!add) return;
        add();
        add = nullptr;
        addedAt = Engine::Get().time().frameCount;
    }
};

TEST_F(PointerEventsTest, OnlyStartedActiveEnabledComponentsOfTheHitObjectReceive) {
    Object& a = Sphere("A", {0, 0, 0});
    AddRecorder(a, "Disabled")->SetEnabled(false);
    Object& child = eng.scene().CreateObject("Child", &a.transform);
    AddRecorder(child, "Child");  // the hit object alone gets the events, not its children
    auto* adder = eng.scene().CreateObject("Adder").AddComponent<FixedStepAdder>();
    eng.Frames(1);
    long f = frame();
    script.Press(ScreenOf({0, 0, 0}));
    eng.Frames(1);
    adder->add = [&] { AddRecorder(a, "Late"); };
    while (adder->addedAt < 0) eng.Frames(1);
    long added = adder->addedAt;  // not started in that frame: its first drag comes one frame later
    eng.Frames(1);
    a.SetActive(false);  // an inactive object gets nothing
    eng.Frames(1);
    a.SetActive(true);
    script.Release();
    eng.Frames(1);
    std::vector<std::string> want = {At("A:Press", f)};
    for (long k = f + 1; k <= added + 1; ++k) want.push_back(At("A:Drag", k));
    want.push_back(At("Late:Drag", added + 1));
    want.push_back(At("A:Release", added + 3));
    want.push_back(At("Late:Release", added + 3));
    EXPECT_EQ(log, want);
}

}  // namespace
