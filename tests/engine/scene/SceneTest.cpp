// The scene graph: lifecycle order, deferred destruction, searching, re-parenting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

std::vector<std::string>* g_events = nullptr;
std::string g_nextTag;  // hooks run inside AddComponent, so the tag is set before it

// Records its hooks as "name:Hook".
class Recorder : public Component {
public:
    std::string tag = g_nextTag;
    void OnCreate() override { Log("Create"); }
    void OnEnabled() override { Log("Enabled"); }
    void OnDisabled() override { Log("Disabled"); }
    void OnBeforeFirstFrame() override { Log("First"); }
    void OnFrame() override { Log("Frame"); }
    void OnDestroyed() override { Log("Destroyed"); }
    void Log(const char* hook) {
        if (g_events) g_events->push_back(tag + ":" + hook);
    }
};

class Marker : public Component {};
class OtherMarker : public Component {};
class SpecialMarker : public Marker {};

// An interface a component can also be: found through the component by a cross cast, and lying at an
// offset from it (after the component in one type, before it in the other).
struct Target {
    virtual ~Target() = default;
    int mark = 0;
};
class TargetAfter : public Component, public Target {};
class TargetBefore : public Target, public Component {};
template <int N>
class Filler : public Component {};

struct SceneTest : ::testing::Test {
    test::TestEngine eng;
    std::vector<std::string> events;
    SceneTest() { g_events = &events; }
    ~SceneTest() override { g_events = nullptr; }
    Scene& scene() { return eng.scene(); }
    Recorder* AddRecorder(Object& o, std::string tag) {
        g_nextTag = std::move(tag);
        return o.AddComponent<Recorder>();
    }
};

// Destroys its target from its frame handler and reads it back in the same handler.
class Destroyer : public Component {
public:
    Object* target = nullptr;
    bool readableAfterDestroy = false;
    void OnFrame() override {
        if (!target) return;
        target->Destroy();
        target->Destroy();  // twice is harmless
        readableAfterDestroy = target->name() == "Victim" && target->destroyed() && target->transform.childCount() == 1;
        target = nullptr;
    }
};

}  // namespace

TEST_F(SceneTest, DestroyedObjectStaysReadableUntilTheEndOfTheFrameThenGoesWithItsChildren) {
    Object& victim = scene().CreateObject("Victim");
    Object& child = scene().CreateObject("Child", &victim.transform);
    AddRecorder(child, "child");
    WeakRef<Object> weakVictim = victim.Weak();
    WeakRef<Object> weakChild = child.Weak();
    auto* d = scene().CreateObject("Destroyer").AddComponent<Destroyer>();
    d->target = &victim;
    size_t before = scene().objectCount();

    eng.Frames(1);
    EXPECT_TRUE(d->readableAfterDestroy);
    EXPECT_FALSE(weakVictim);
    EXPECT_FALSE(weakChild);
    EXPECT_EQ(scene().objectCount(), before - 2);
    EXPECT_EQ(scene().FindRoot("Victim"), nullptr);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "child:Destroyed");
}

TEST_F(SceneTest, AChildDetachedFromADyingParentSurvivesItAndCanBeDestroyedLater) {
    Object& parent = scene().CreateObject("Projectile");
    Object& effect = scene().CreateObject("Effect", &parent.transform);
    Object& spark = scene().CreateObject("Spark", &effect.transform);
    Object& doomed = scene().CreateObject("Doomed", &effect.transform);
    doomed.Destroy();  // destroyed in its own right: it goes whatever its parent does
    parent.Destroy();
    effect.transform.SetParent(nullptr);
    EXPECT_FALSE(effect.destroyed());
    EXPECT_FALSE(spark.destroyed());
    WeakRef<Object> weakEffect = effect.Weak(), weakSpark = spark.Weak(), weakDoomed = doomed.Weak(), weakParent = parent.Weak();

    eng.Frames(1);
    EXPECT_FALSE(weakParent);
    EXPECT_FALSE(weakDoomed);
    ASSERT_TRUE(weakEffect);
    EXPECT_TRUE(weakSpark);
    weakEffect.Get()->Destroy();
    eng.Frames(1);
    EXPECT_FALSE(weakEffect) << "a later destroy still removes it";
    EXPECT_FALSE(weakSpark);
}

TEST_F(SceneTest, HandlersRunInLifecycleOrderAndNewComponentsWaitForTheirFirstFrame) {
    Object& a = scene().CreateObject("A");
    AddRecorder(a, "a");
    EXPECT_EQ(events, (std::vector<std::string>{"a:Create", "a:Enabled"}));
    events.clear();

    eng.Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a:First", "a:Frame"}));
    events.clear();

    // A component added between frames gets its first-frame hook before its first frame hook.
    AddRecorder(a, "b");
    eng.Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"b:Create", "b:Enabled", "b:First", "a:Frame", "b:Frame"}));
}

TEST_F(SceneTest, InactiveObjectsGetNoHandlersUntilActivated) {
    Object& parent = scene().CreateObject("Parent");
    parent.SetActive(false);
    Object& child = scene().CreateObject("Child", &parent.transform);
    AddRecorder(child, "c");
    eng.Frames(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c:Create", "c:Enabled"}));
    eng.Frames(1);
    EXPECT_EQ(events.back(), "c:Frame");
    events.clear();
    parent.SetActive(false);
    eng.Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"c:Disabled"}));
}

TEST_F(SceneTest, ComponentSearchIsDepthFirstAndSkipsInactiveObjects) {
    //  root
    //  ├── a (inactive) ── a1 [Marker]
    //  ├── b ── b1 [Marker] (wanted: first active in depth-first order)
    //  └── c [Marker]
    Object& root = scene().CreateObject("root");
    Object& a = scene().CreateObject("a", &root.transform);
    a.SetActive(false);
    Object& a1 = scene().CreateObject("a1", &a.transform);
    a1.AddComponent<Marker>();
    Object& b = scene().CreateObject("b", &root.transform);
    Object& b1 = scene().CreateObject("b1", &b.transform);
    auto* wanted = b1.AddComponent<Marker>();
    scene().CreateObject("c", &root.transform).AddComponent<Marker>();

    EXPECT_EQ(root.GetComponentInChildren<Marker>(), wanted);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), a1.GetComponent<Marker>());
    EXPECT_EQ(root.GetComponentInChildren<OtherMarker>(), nullptr);
    std::vector<Marker*> all;
    root.GetComponentsInChildren(all);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(b1.GetComponentInChildren<Marker>(), wanted) << "the search starts at the object itself";
}

// The search remembers per component type what a cast found; whatever it remembers, each answer must be
// dynamic_cast's, through subclasses, interfaces at either side of the component, and more types than it
// keeps (the oldest are forgotten and learnt again).
TEST_F(SceneTest, ComponentSearchAnswersAsDynamicCastForEveryTypeItMeets) {
    Object& o = scene().CreateObject("o");
    o.AddComponent<Filler<0>>();
    o.AddComponent<Filler<1>>();
    o.AddComponent<Filler<2>>();
    o.AddComponent<Filler<3>>();
    o.AddComponent<Filler<4>>();
    o.AddComponent<Filler<5>>();
    o.AddComponent<Filler<6>>();
    o.AddComponent<Filler<7>>();
    o.AddComponent<Filler<8>>();
    o.AddComponent<TargetBefore>()->mark = 2;
    o.AddComponent<SpecialMarker>();
    o.AddComponent<TargetAfter>()->mark = 1;
    o.AddComponent<Marker>();
    auto firstBy = [&](auto cast) -> const void* {
        for (auto& c : o.components())
            if (auto* t = cast(c.get())) return t;
        return nullptr;
    };
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(o.GetComponent<Marker>(), firstBy([](Component* c) { return dynamic_cast<Marker*>(c); }));
        EXPECT_NE(dynamic_cast<SpecialMarker*>(o.GetComponent<Marker>()), nullptr) << "a subclass counts, in component order";
        EXPECT_EQ(o.GetComponent<SpecialMarker>(), firstBy([](Component* c) { return dynamic_cast<SpecialMarker*>(c); }));
        Target* target = o.GetComponent<Target>();
        EXPECT_EQ(target, firstBy([](Component* c) { return dynamic_cast<Target*>(c); }));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->mark, 2);
        std::vector<Target*> targets;
        o.GetComponents(targets);
        ASSERT_EQ(targets.size(), 2u);
        EXPECT_EQ(targets[1]->mark, 1);
        EXPECT_EQ(targets[1], dynamic_cast<Target*>(o.components()[11].get()));
        EXPECT_EQ(o.GetComponent<Filler<8>>(), o.components()[8].get());
        EXPECT_EQ(o.GetComponent<OtherMarker>(), nullptr);
    }
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPoseUnlessToldOtherwise) {
    struct Case {
        Vec3 parentPos;
        Vec3 parentEuler;
        Vec3 parentScale;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{3, -2, 5}, {0, 90, 0}, {1, 1, 1}},
        {{-1, 4, 2}, {30, 45, 10}, {2, 2, 2}},
        {{10, 0, -7}, {0, 180, 0}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        Object& parent = scene().CreateObject("Parent");
        parent.transform.SetPosition(c.parentPos);
        parent.transform.SetEulerAngles(c.parentEuler);
        parent.transform.SetLocalScale(c.parentScale);
        Object& child = scene().CreateObject("Child");
        child.transform.SetPosition({1, 2, 3});
        child.transform.SetEulerAngles({0, 30, 0});
        Vec3 pos = child.transform.position();
        Vec3 fwd = child.transform.forward();

        child.transform.SetParent(&parent.transform);
        EXPECT_NEAR(glm::distance(child.transform.position(), pos), 0, 1e-4f);
        EXPECT_NEAR(glm::distance(child.transform.forward(), fwd), 0, 1e-4f);
        EXPECT_NEAR(glm::distance(child.transform.lossyScale(), Vec3(1)), 0, 1e-4f);
        // Moving the parent now carries the child.
        parent.transform.SetPosition(c.parentPos + Vec3(1, 0, 0));
        EXPECT_NEAR(glm::distance(child.transform.position(), pos + Vec3(1, 0, 0)), 0, 1e-4f);

        // Without keeping the world pose, the local pose is kept instead.
        Vec3 local = child.transform.localPosition();
        child.transform.SetParent(nullptr, false);
        EXPECT_NEAR(glm::distance(child.transform.position(), local), 0, 1e-5f);
        EXPECT_EQ(child.transform.parent(), nullptr);
        EXPECT_EQ(parent.transform.childCount(), 0);
    }
}

// A move skips children still dirty from the last one; every way a descendant becomes clean (its pose
// read, its sync flag cleared, a clean child newly attached) must bring the next move back to it.
TEST_F(SceneTest, AMoveReachesEveryDescendantWhicheverWayItWasCleanedSince) {
    Object& root = scene().CreateObject("Root");
    Object& mid = scene().CreateObject("Mid", &root.transform);
    Object& leaf = scene().CreateObject("Leaf", &mid.transform);
    mid.transform.SetLocalPosition({0, 1, 0});
    leaf.transform.SetLocalPosition({0, 0, 1});
    auto expectLeafAt = [&](Vec3 rootAt, const char* when) {
        EXPECT_NEAR(glm::distance(leaf.transform.position(), rootAt + Vec3(0, 1, 1)), 0, 1e-5f) << when;
    };

    root.transform.SetPosition({1, 0, 0});
    root.transform.SetPosition({2, 0, 0});  // nothing read in between: the second move may skip the children
    expectLeafAt({2, 0, 0}, "after two moves");
    root.transform.SetPosition({3, 0, 0});
    expectLeafAt({3, 0, 0}, "after the leaf's pose was read");

    leaf.transform.ClearMovedSinceSync();
    mid.transform.ClearMovedSinceSync();
    root.transform.SetPosition({4, 0, 0});
    EXPECT_TRUE(mid.transform.movedSinceSync());
    EXPECT_TRUE(leaf.transform.movedSinceSync()) << "a cleared sync flag comes back with the next move";

    Object& late = scene().CreateObject("Late");
    late.transform.SetPosition({0, 5, 0});
    (void)late.transform.position();  // clean before it joins
    late.transform.SetParent(&mid.transform, false);
    late.transform.ClearMovedSinceSync();
    root.transform.SetPosition({5, 0, 0});
    EXPECT_TRUE(late.transform.movedSinceSync());
    EXPECT_NEAR(glm::distance(late.transform.position(), Vec3(5, 1, 0) + Vec3(0, 5, 0)), 0, 1e-5f);
    expectLeafAt({5, 0, 0}, "after a new sibling joined");
}
