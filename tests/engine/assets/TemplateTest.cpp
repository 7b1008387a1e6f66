// Data files: templates, nested templates with overrides, references remapped per copy, and every kind
// of bad file failing whole with a message that names the file, the object and the field.
#include <gtest/gtest.h>

#include "engine/assets/ContentError.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Carries a field for each kind of value these files set: numbers, a flag, text, a vector, a
// colour, and references to a transform, a component, a list of objects and another template. It
// also records what its creation handler saw, so that tests can check the order of loading.
class TestSpinner : public Component {
public:
    // Not a reflected field, so no file can set it: it counts handler calls on this copy alone. A
    // value of 0 means that the copy's creation has not run.
    int created = 0;
    void OnCreate() override {
        ++created;
        // References are set before any creation handler runs.
        seenPartnerOnCreate = partner != nullptr;
    }
    bool seenPartnerOnCreate = false;

    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    Vec3 axis{0, 1, 0};
    Color tint;
    Transform* pivot = nullptr;
    TestSpinner* partner = nullptr;
    std::vector<Object*> targets;
    std::shared_ptr<const Template> spawn;

    // The names given here are the keys the JSON texts use, in "set" as well, and the error
    // messages quote them after the type, as in TestSpinner._speed.
    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("_speed", &TestSpinner::speed)
            .Field("_count", &TestSpinner::count)
            .Field("_flag", &TestSpinner::flag)
            .Field("_label", &TestSpinner::label)
            .Field("_axis", &TestSpinner::axis)
            .Field("_tint", &TestSpinner::tint)
            .Field("_pivot", &TestSpinner::pivot)
            .Field("_partner", &TestSpinner::partner)
            .Field("_targets", &TestSpinner::targets)
            .Field("_spawn", &TestSpinner::spawn);
    }
};
SWARM_REGISTER_TYPE(TestSpinner);

// Without fields of its own, it serves as a component added to a nested copy and as a type that a
// bad reference asks for in vain.
class TestTag : public Component {};
SWARM_REGISTER_TYPE(TestTag);

// GoogleTest makes a new fixture for each test, so content written, templates cached and objects
// created by one test are not there for the next.
struct TemplateTest : ::testing::Test {
    test::TestEngine eng;
    Resources& res() { return eng->resources(); }
    void Write(const std::string& path, const std::string& text) { eng.content().Write(path, text); }
};

// References run both ways between root and arm, so neither object can be finished before the
// other exists. "#arm/TestSpinner" names the component, while "#root" in a component field finds
// the TestSpinner on that object. The target list holds a child and the root itself.
const char* kPiece = R"({
  "name": "Piece", "id": "root", "position": [1, 0, 0],
  "components": [ { "type": "TestSpinner", "_speed": 2.5, "_pivot": "#arm", "_partner": "#arm/TestSpinner",
                    "_targets": ["#arm", "#root"], "_tint": "#FF8000" } ],
  "children": [ { "name": "Arm", "id": "arm", "position": [0, 1, 0],
                  "components": [ { "type": "TestSpinner", "_label": "arm", "_partner": "#root" } ] } ]
})";

}  // namespace

TEST_F(TemplateTest, InstancesGetTheirOwnCopiesWithReferencesRemapped) {
    Write("templates/Piece.json", kPiece);
    auto tpl = res().LoadTemplate("templates/Piece.json");
    EXPECT_EQ(res().LoadTemplate("templates/Piece.json"), tpl) << "parsed once";

    // The pose given here takes the place of the file's own position [1, 0, 0]; it is not added to
    // it, so the copy stands at x 10, not 11.
    Object& a = tpl->Instantiate(eng.scene(), {10, 0, 0}, EulerToQuat({0, 90, 0}));
    Object& b = tpl->Instantiate(eng.scene(), {-10, 0, 0}, Quat(1, 0, 0, 0));
    auto* sa = a.GetComponent<TestSpinner>();
    auto* sb = b.GetComponent<TestSpinner>();
    Object* armA = a.FindChild("Arm");
    Object* armB = b.FindChild("Arm");
    ASSERT_TRUE(sa && sb && armA && armB);

    EXPECT_FLOAT_EQ(sa->speed, 2.5f);
    // Each pointer is compared with the part of its own copy. One left pointing into the prototype
    // or into the other copy would be non-null and still fail.
    EXPECT_EQ(sa->pivot, &armA->transform);
    EXPECT_EQ(sb->pivot, &armB->transform);
    EXPECT_EQ(sa->partner, armA->GetComponent<TestSpinner>());
    EXPECT_EQ(armB->GetComponent<TestSpinner>()->partner, sb);
    EXPECT_EQ(sa->targets, (std::vector<Object*>{armA, &a}));
    EXPECT_TRUE(sa->seenPartnerOnCreate);
    EXPECT_EQ(sa->created, 1);
    // The green part of #FF8000 is hex 80, which is 128 of 255, about 0.502.
    EXPECT_NEAR(sa->tint.g, 128 / 255.0f, 1e-6f);
    // World pose given at instantiation; children keep their local pose under it.
    EXPECT_NEAR(glm::distance(a.transform.position(), Vec3(10, 0, 0)), 0, 1e-5f);
    // The arm sits 1 above its root, on the axis of the 90 degree turn, so the turn does not move
    // it.
    EXPECT_NEAR(glm::distance(armA->transform.position(), Vec3(10, 1, 0)), 0, 1e-5f);
    // A turn of 90 degrees about y carries forward from +z to +x.
    EXPECT_NEAR(glm::distance(a.transform.forward(), Vec3(1, 0, 0)), 0, 1e-5f);

    // Copies share no values: editing one leaves later copies as the file says. (A type that can be
    // copied, as this one, is copied from a prepared prototype, references and all set per copy.)
    ASSERT_NE(TypeRegistry::Get().Find("TestSpinner")->copyComponent, nullptr);
    // The edits come after b was made and before c is. A value shared through the prototype would
    // show up in c, and one shared between copies in b.
    sa->targets.clear();
    sa->speed = 9;
    armA->GetComponent<TestSpinner>()->label = "edited";
    armA->SetName("Elbow");  // copies share their authored names: a rename is this copy's alone
    Object& c = tpl->Instantiate(eng.scene());
    Object* armC = c.FindChild("Arm");
    ASSERT_NE(armC, nullptr);
    EXPECT_EQ(armB->name(), "Arm");
    EXPECT_EQ(a.FindChild("Elbow"), armA);
    // The list was emptied on the first copy, so c must get a full one, with both entries pointing
    // at its own arm and root.
    EXPECT_EQ(c.GetComponent<TestSpinner>()->targets, (std::vector<Object*>{armC, &c}));
    EXPECT_FLOAT_EQ(c.GetComponent<TestSpinner>()->speed, 2.5f);
    EXPECT_EQ(c.GetComponent<TestSpinner>()->created, 1) << "a copy's creation handler runs once, the prototype's never";
    EXPECT_EQ(armC->GetComponent<TestSpinner>()->label, "arm");
    EXPECT_EQ(sb->targets, (std::vector<Object*>{armB, &b}));
    EXPECT_NEAR(glm::distance(armC->transform.localPosition(), Vec3(0, 1, 0)), 0, 1e-6f);
}

TEST_F(TemplateTest, NestedTemplatesTakeOverridesAndExposeTheirIds) {
    Write("templates/Piece.json", kPiece);
    // A dot reaches into a nested copy: "#left.arm" is the id arm inside the copy called left. In
    // "set", a plain key addresses the copy's root, and a name with a colon in front addresses a
    // part. The level's own component refers to ids that appear further down the file, and left
    // refers to its later sibling right.
    Write("Levels/Test.json", R"({
      "name": "Level",
      "components": [ { "type": "TestSpinner", "_partner": "#left/TestSpinner", "_pivot": "#left.arm",
                        "_spawn": "templates/Piece.json" } ],
      "children": [
        { "id": "left", "template": "templates/Piece.json", "name": "Left", "position": [-3, 0, 0],
          "set": { "TestSpinner._speed": 9, "Arm:TestSpinner._label": "changed", "Arm:TestSpinner._partner": "#right" },
          "components": [ { "type": "TestTag" } ] },
        { "id": "right", "template": "templates/Piece.json", "active": false }
      ]
    })");
    Object& level = res().LoadTemplate("Levels/Test.json")->Instantiate(eng.scene());
    Object* left = level.FindChild("Left");
    ASSERT_NE(left, nullptr);
    auto* leftSpinner = left->GetComponent<TestSpinner>();
    EXPECT_FLOAT_EQ(leftSpinner->speed, 9);
    EXPECT_NEAR(left->transform.localPosition().x, -3, 1e-6f);
    // Components listed beside "template" are added to the copy's root, next to those of the
    // nested file.
    EXPECT_NE(left->GetComponent<TestTag>(), nullptr);
    auto* leftArm = left->FindChild("Arm")->GetComponent<TestSpinner>();
    EXPECT_EQ(leftArm->label, "changed");
    auto* level0 = level.GetComponent<TestSpinner>();
    // The partner has to be the spinner in the nested copy as it stands in this level, the same
    // one that took the overridden speed.
    EXPECT_EQ(level0->partner, leftSpinner);
    EXPECT_EQ(level0->pivot, &left->FindChild("Arm")->transform);
    // A template field holds the cached template itself, so the pointers are equal and the file is
    // not parsed a second time.
    EXPECT_EQ(level0->spawn, res().LoadTemplate("templates/Piece.json"));
    // The reference into the inactive sibling resolves; its components are not created yet.
    Object* right = leftArm->partner ? &leftArm->partner->gameObject() : nullptr;
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(right->activeSelf());
    EXPECT_EQ(right->GetComponent<TestSpinner>()->created, 0);
    // The nested file itself is untouched by the overrides.
    Object& plain = res().LoadTemplate("templates/Piece.json")->Instantiate(eng.scene());
    EXPECT_FLOAT_EQ(plain.GetComponent<TestSpinner>()->speed, 2.5f);
}

// A slider's end points and moving part differ per level: "set" poses the copy's parts, and children
// marked "under" join a part of the copy instead of its root, with references into the level's own ids.
TEST_F(TemplateTest, InstancesPoseTheirPartsAndTakeChildrenUnderThem) {
    Write("templates/Piece.json", kPiece);
    // Arm is posed by "set" and also made inactive, which must not stop "under" from finding it or
    // keep references in its new child from resolving.
    Write("Levels/Test.json", R"({
      "name": "Level", "id": "level",
      "children": [
        { "id": "piece", "template": "templates/Piece.json", "position": [5, 0, 0],
          "set": { "Arm:position": [0, 0, 4], "Arm:rotation": [0, 90, 0], "Arm:active": false, "scale": [2, 2, 2] },
          "children": [
            { "name": "Load", "id": "load", "under": "Arm", "position": [1, 0, 0],
              "components": [ { "type": "TestSpinner", "_partner": "#piece/TestSpinner", "_pivot": "#level" } ] },
            { "name": "Beside", "position": [0, 3, 0] } ] }
      ]
    })");
    Object& level = res().LoadTemplate("Levels/Test.json")->Instantiate(eng.scene());
    // The copy is given an id but no name, so it keeps the name in the nested file, Piece.
    Object* piece = level.FindChild("Piece");
    ASSERT_NE(piece, nullptr);
    Object* arm = piece->FindChild("Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_NEAR(glm::distance(arm->transform.localPosition(), Vec3(0, 0, 4)), 0, 1e-6f);
    EXPECT_NEAR(glm::distance(arm->transform.forward(), Vec3(1, 0, 0)), 0, 1e-5f);
    EXPECT_FALSE(arm->activeSelf());
    EXPECT_NEAR(piece->transform.localScale().x, 2, 1e-6f);
    Object* load = arm->FindChild("Load");
    ASSERT_NE(load, nullptr) << "the child marked under Arm is Arm's";
    // Load is a grandchild of the piece, so null here also shows that FindChild looks at direct
    // children alone.
    EXPECT_EQ(piece->FindChild("Load"), nullptr);
    EXPECT_NE(piece->FindChild("Beside"), nullptr) << "children without under stay on the copy's root";
    // The arm sits 2 x (0, 0, 4) from (5, 0, 0); its turn carries Load's (1, 0, 0) to (0, 0, -1), doubled.
    EXPECT_NEAR(glm::distance(load->transform.position(), Vec3(5, 0, 6)), 0, 1e-4f);
    auto* spinner = load->GetComponent<TestSpinner>();
    // Although Load hangs inside the copy, its ids are looked up in the level's file, where
    // "piece" and "level" are declared.
    EXPECT_EQ(spinner->partner, piece->GetComponent<TestSpinner>());
    EXPECT_EQ(spinner->pivot, &level.transform);
    // The template itself keeps its own poses.
    Object& plain = res().LoadTemplate("templates/Piece.json")->Instantiate(eng.scene());
    EXPECT_NEAR(glm::distance(plain.FindChild("Arm")->transform.localPosition(), Vec3(0, 1, 0)), 0, 1e-6f);
    EXPECT_TRUE(plain.FindChild("Arm")->activeSelf());
}

TEST_F(TemplateTest, BadFilesFailWholeWithFileObjectAndField) {
    Write("templates/Piece.json", kPiece);
    // This file exists and parses, so the case that refers to it fails on the asset type and not
    // on a missing file.
    Write("templates/Data.json", R"({ "type": "NoSuchAsset" })");
    // All the fragments in mustSay have to appear in one message. Together they pin down the file,
    // the path of object names from the root, such as A/Piece/Arm, and the field or key.
    struct Case {
        const char* name;
        std::string text;
        std::vector<const char*> mustSay;
    };
    // The brackets balance, so the depth of 300 against a limit of 256 is what is wrong with this
    // text.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // Each entry is meant to fail for the reason in its name, so the rest of its text stays valid;
    // in the list case "#x" does resolve, and the fault is the number after it, item 1 counting
    // from 0. A new entry should keep to one mistake, or its message may be about another.
    const Case cases[] = {
        {"syntax", "{ \"name\": \"A\",\n  \"components\": [ }", {"bad.json", "line 2"}},
        {"unknown type", R"({ "name": "A", "children": [ { "name": "B", "components": [ { "type": "Nope" } ] } ] })",
         {"bad.json", "A/B", "unknown component type \"Nope\""}},
        {"unknown field", R"({ "name": "A", "components": [ { "type": "TestSpinner", "_sped": 1 } ] })",
         {"bad.json", "A", "TestSpinner._sped", "unknown field"}},
        {"wrong kind", R"({ "name": "A", "components": [ { "type": "TestSpinner", "_count": 1.5 } ] })",
         {"A", "TestSpinner._count", "expected an integer"}},
        {"wrong kind in list", R"({ "name": "A", "components": [ { "type": "TestSpinner", "_targets": ["#x", 3] } ], "id": "x" })",
         {"TestSpinner._targets", "item 1"}},
        {"dangling reference", R"({ "name": "A", "components": [ { "type": "TestSpinner", "_pivot": "#missing" } ] })",
         {"A", "TestSpinner._pivot", "dangling reference \"#missing\""}},
        {"reference to a missing component", R"({ "name": "A", "id": "a", "components": [ { "type": "TestSpinner", "_partner": "#a/TestTag" } ] })",
         {"TestSpinner._partner", "has no TestTag"}},
        {"path leaving the content root", R"({ "name": "A", "components": [ { "type": "TestSpinner", "_spawn": "../../etc/passwd" } ] })",
         {"TestSpinner._spawn", "leaves the content folder"}},
        {"absolute path", R"({ "name": "A", "template": "/etc/passwd" })", {"A", "must be relative"}},
        {"missing template", R"({ "name": "A", "children": [ { "template": "templates/Nope.json" } ] })",
         {"A/", "templates/Nope.json", "not found"}},
        {"bad override", R"({ "name": "A", "children": [ { "template": "templates/Piece.json", "set": { "TestSpinner._nope": 1 } } ] })",
         {"A/Piece", "TestSpinner._nope"}},
        {"unknown key", R"({ "name": "A", "colour": 3 })", {"A", "unknown key \"colour\""}},
        {"pose of a missing part", R"({ "name": "A", "children": [ { "template": "templates/Piece.json", "set": { "Leg:position": [0, 0, 0] } } ] })",
         {"A/Piece", "set \"Leg:position\"", "no child \"Leg\""}},
        {"bad pose value", R"({ "name": "A", "children": [ { "template": "templates/Piece.json", "set": { "Arm:position": "up" } } ] })",
         {"A/Piece/Arm", "pose"}},
        {"under a missing part", R"({ "name": "A", "children": [ { "template": "templates/Piece.json", "children": [ { "name": "B", "under": "Leg" } ] } ] })",
         {"A/Piece", "under \"Leg\"", "no child \"Leg\""}},
        {"under outside an instance", R"({ "name": "A", "children": [ { "name": "B", "under": "A" } ] })",
         {"A/B", "only allowed on a child of a template instance"}},
        {"bad data asset", R"({ "name": "A", "components": [ { "type": "TestSpinner", "_spawn": "templates/Data.json" } ] })",
         {"unknown data asset type \"NoSuchAsset\""}},
        {"duplicate id", R"({ "name": "A", "id": "x", "children": [ { "name": "B", "id": "x" } ] })", {"A/B", "\"x\" is used twice"}},
        // 2^40 + 1 would wrap to layer 1 if narrowed before its range test.
        {"layer out of range", R"({ "name": "A", "layer": 1099511627777 })", {"A", "from 0 to 31"}},
        // Numbers past a double, and past a float.
        {"number overflow", R"({ "name": "A", "position": [1e400, 0, 0] })", {"bad.json", "overflow"}},
        {"float overflow", R"({ "name": "A", "components": [ { "type": "TestSpinner", "_speed": 1e39 } ] })",
         {"A", "TestSpinner._speed", "expected a number"}},
        {"nesting too deep", R"({ "name": "A", "components": [ { "type": "TestSpinner", "_speed": )" + deep + " } ] }",
         {"bad.json", "deeper than 256"}},
        // Values no engine part can use.
        {"flat box", R"({ "name": "A", "components": [ { "type": "BoxCollider", "size": [1, 0, 1] } ] })", {"A", "BoxCollider.size", "above 0"}},
        {"negative radius", R"({ "name": "A", "components": [ { "type": "SphereCollider", "radius": -0.5 } ] })",
         {"SphereCollider.radius", "above 0"}},
        {"negative mesh size", R"({ "name": "A", "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [1, -1, 1] } ] })",
         {"MeshRenderer.size", "above 0"}},
        {"negative particle count", R"({ "name": "A", "components": [ { "type": "ParticleSystem", "maxParticles": -5 } ] })",
         {"ParticleSystem.maxParticles", "from 0 to"}},
        {"particle count past the cap", R"({ "name": "A", "components": [ { "type": "ParticleSystem", "maxParticles": 2147483647 } ] })",
         {"ParticleSystem.maxParticles", "from 0 to"}},
        {"negative motion speed", R"({ "name": "A", "components": [ { "type": "LoopingMotion", "speed": -1 } ] })",
         {"LoopingMotion.speed", "below 0"}},
        {"collider on a flat object", R"({ "name": "A", "scale": [1, 0, 1], "components": [ { "type": "BoxCollider" } ] })",
         {"A", "BoxCollider needs a scale above 0"}},
        {"collider under a mirrored object", R"({ "name": "A", "scale": [-1, 1, 1], "children": [ { "name": "B", "components": [ { "type": "SphereCollider" } ] } ] })",
         {"A/B", "SphereCollider needs a scale above 0", "\"A\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("bad.json", c.text);
        // Without this the next case could be answered from the cache, as they all share the name
        // bad.json.
        res().ClearCache();
        // Taken anew for each case, so objects left behind by one failure are reported there and
        // not again in later cases.
        size_t before = eng.scene().objectCount();
        try {
            res().LoadTemplate("bad.json");
            ADD_FAILURE() << "loaded without error";
        } catch (const ContentError& e) {
            // The whole message is printed with the missing fragment, as the trace gives no more
            // than the name of the case.
            for (const char* s : c.mustSay) EXPECT_NE(std::string(e.what()).find(s), std::string::npos) << e.what() << "\nmissing: " << s;
        }
        EXPECT_EQ(eng.scene().objectCount(), before) << "nothing half-created";
    }
}

TEST_F(TemplateTest, HugeValuesAndNestingBombsFailQuicklyWithShortMessages) {
    // A 200,000-item list where a number belongs: the message quotes its start only.
    std::string big = R"({ "name": "A", "components": [ { "type": "TestSpinner", "_speed": [)";
    // The first item goes without a comma, which keeps the list valid JSON. It is the kind of
    // value that is wrong, not the syntax.
    for (int i = 0; i < 200000; ++i) big += i ? ",0" : "0";
    big += "] } ] }";
    Write("big.json", big);
    try {
        res().LoadTemplate("big.json");
        ADD_FAILURE() << "loaded without error";
    } catch (const ContentError& e) {
        // The value alone is about 400,000 characters long, so a limit of 200 shows that the
        // message does not carry it whole.
        EXPECT_LT(std::string(e.what()).size(), 200u) << e.what();
        EXPECT_NE(std::string(e.what()).find("TestSpinner._speed"), std::string::npos) << e.what();
    }
    // Each level holds two copies of the next: 2^18 objects at the top, past the cap.
    for (int k = 0; k < 18; ++k) {
        std::string next = "templates/Bomb" + std::to_string(k + 1) + ".json";
        // File k names file k + 1 twice, and file 17 is a single leaf. File 16 thus makes 3
        // objects, file 15 makes 7, and file k makes 2^(18 - k) - 1: 262,143 for file 0, over the
        // cap of 100,000, and 4,095 for file 6. All 18 files are tiny, so the cap has to count the
        // objects they expand to, not the size of the text.
        Write("templates/Bomb" + std::to_string(k) + ".json",
              k == 17 ? R"({ "name": "Leaf" })"
                      : R"({ "name": "B", "children": [ { "template": ")" + next + R"(" }, { "template": ")" + next + R"(" } ] })");
    }
    try {
        res().LoadTemplate("templates/Bomb0.json");
        ADD_FAILURE() << "a nesting bomb loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("more than 100000 objects"), std::string::npos) << e.what();
    }
    // A wide level well under the cap still loads.
    EXPECT_NO_THROW(res().LoadTemplate("templates/Bomb6.json"));
}

TEST_F(TemplateTest, NestingCyclesAreCaught) {
    // Loading a needs b, which needs a again before either is complete. Neither file is wrong by
    // itself, so the cycle can be noticed only while following the nesting.
    Write("a.json", R"({ "name": "A", "children": [ { "template": "b.json" } ] })");
    Write("b.json", R"({ "name": "B", "children": [ { "template": "a.json" } ] })");
    try {
        res().LoadTemplate("a.json");
        ADD_FAILURE() << "a cycle loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("cycle"), std::string::npos) << e.what();
    }
}

// A collider is copied from the template's prototype with every setting, and each copy builds its own
// shape and joins the world by itself: a ray finds each copy's box where that copy stands.
TEST_F(TemplateTest, CopiedCollidersKeepTheirSettingsAndEachJoinsTheWorldItself) {
    // The two colliders share an object but differ in shape and trigger flag, so a setting copied
    // to the wrong one would show. The box is raised by half its height: its bottom is at y 0 and
    // its top at 1.
    Write("templates/Crate.json", R"({ "name": "Crate", "components": [
        { "type": "BoxCollider", "size": [2, 1, 2], "center": [0, 0.5, 0], "friction": 0.2, "bounciness": 0.7 },
        { "type": "SphereCollider", "radius": 0.4, "isTrigger": true } ] })");
    auto tpl = res().LoadTemplate("templates/Crate.json");
    Object& a = tpl->Instantiate(eng.scene(), {0, 0, 0}, Quat(1, 0, 0, 0));
    Object& b = tpl->Instantiate(eng.scene(), {10, 0, 0}, Quat(1, 0, 0, 0));
    eng.Frames(1);
    for (Object* o : {&a, &b}) {
        // The x position, 0 or 10, tells which copy a failure belongs to.
        SCOPED_TRACE(o->transform.position().x);
        auto* box = o->GetComponent<BoxCollider>();
        auto* ball = o->GetComponent<SphereCollider>();
        ASSERT_TRUE(box && ball);
        EXPECT_EQ(box->size(), Vec3(2, 1, 2));
        EXPECT_EQ(box->center(), Vec3(0, 0.5f, 0));
        EXPECT_FLOAT_EQ(box->friction(), 0.2f);
        EXPECT_FLOAT_EQ(box->bounciness(), 0.7f);
        EXPECT_FALSE(box->isTrigger());
        EXPECT_FLOAT_EQ(ball->radius(), 0.4f);
        EXPECT_TRUE(ball->isTrigger());
        EXPECT_TRUE(box->inWorld() && ball->inWorld());
        RaycastHit hit;
        // At x 0.8 from the copy's centre the ray passes inside the box, whose half width is 1,
        // and outside the sphere of radius 0.4. It starts at y 5 and meets the top at y 1, a
        // distance of 4, well within its reach of 10.
        ASSERT_TRUE(eng->physics().RaycastLevel(Ray{o->transform.position() + Vec3(0.8f, 5, 0), {0, -1, 0}}, 10,
                                                Layers::kDefaultRaycast, hit));
        // The hit must be this copy's own box. A body left at the prototype's place or tied to the
        // other copy would give a miss or another collider.
        EXPECT_EQ(hit.collider, box);
        EXPECT_NEAR(hit.point.y, 1, 0.01f) << "the box's top, raised by its centre";
    }
    // Changed after both copies exist, so the other one keeping 0.2 shows that the setting is
    // stored per copy.
    a.GetComponent<BoxCollider>()->SetFriction(0.9f);
    EXPECT_FLOAT_EQ(b.GetComponent<BoxCollider>()->friction(), 0.2f);
}

namespace {
// Where loggers write; null turns them off. It does not own the vector it points to, so it has to
// be set back to null before that vector goes out of scope.
std::vector<std::string>* g_buildLog = nullptr;

// Notes its creation and enable handlers with its object's name and its copy's place along x.
class TestLogger : public Component {
public:
    void OnCreate() override { Note("create"); }
    void OnEnabled() override { Note("enable"); }
    void Note(const char* what) {
        // Climbs to the root of the copy, which is the object directly below Holder, so that parts
        // deep in the tree log the same place as their root. It stops at the top if there is no
        // Holder above.
        Transform* root = &transform();
        while (root->parent() && root->parent()->gameObject().name() != "Holder") root = root->parent();
        if (g_buildLog) g_buildLog->push_back(std::string(what) + " " + gameObject().name() + " @" + std::to_string(static_cast<int>(root->position().x)));
    }
};
SWARM_REGISTER_TYPE(TestLogger);
}  // namespace

// A batch of copies calls everything a loop of single copies does, in the same order: each pose asked
// for just before its copy is built, that copy's creation handlers (in tree order), then its enable
// handlers, then the caller's turn with it, and only then the next pose. The copies are the same too.
TEST_F(TemplateTest, ManyCopiesAreBuiltOneAfterAnotherAsSingleCopiesAre) {
    // There are five loggers, four of them on active objects: two on the root, one on Inner and
    // one on Deep. The one on Off must stay silent, and a handler called for it would add a line
    // to the log.
    Write("templates/Logged.json", R"({ "name": "Logged", "components": [ { "type": "TestLogger" }, { "type": "TestLogger" } ],
        "children": [ { "name": "Inner", "position": [0, 2, 0], "components": [ { "type": "TestLogger" } ],
                        "children": [ { "name": "Deep", "components": [ { "type": "TestLogger" } ] } ] },
                      { "name": "Off", "active": false, "components": [ { "type": "TestLogger" } ] } ] })");
    auto tpl = res().LoadTemplate("templates/Logged.json");
    Object& holder = eng.scene().CreateObject("Holder");
    // The holder stands away from the origin, so a pose taken as local to it would log @110 where
    // @10 is expected.
    holder.transform.SetPosition({100, 0, 0});
    std::vector<std::string> single, batch;
    auto place = [](std::vector<std::string>& log, size_t k) {
        log.push_back("pose " + std::to_string(k));
        // The poses are 10, 20 and 30 along x, which gives the copies different labels in the log.
        return Template::Pose{Vec3(10.0f * static_cast<float>(k + 1), 0, 0), Quat(1, 0, 0, 0)};
    };
    auto made = [](std::vector<std::string>& log, size_t k, Object& root) {
        log.push_back("made " + std::to_string(k) + " " + root.name() + " @" + std::to_string(static_cast<int>(root.transform.position().x)));
    };
    // Both runs use the same two helpers, each with a log of its own, so the logs can be compared
    // line by line.
    g_buildLog = &single;
    for (size_t k = 0; k < 3; ++k) {
        Template::Pose at = place(single, k);
        made(single, k, tpl->Instantiate(eng.scene(), at.position, at.rotation, &holder.transform));
    }
    // Kept in a separate vector because the batch adds its copies to this same list of children.
    const auto singles = std::vector<Transform*>(holder.transform.children().begin(), holder.transform.children().end());
    g_buildLog = &batch;
    tpl->InstantiateMany(
        eng.scene(), 3, &holder.transform, [&](size_t k) { return place(batch, k); },
        [&](size_t k, Object& root) { made(batch, k, root); });
    // A count of 0 must call neither callback. The log still points at batch here, so a handler
    // run by a stray copy would also break the comparison.
    tpl->InstantiateMany(
        eng.scene(), 0, &holder.transform, [&](size_t) -> Template::Pose { ADD_FAILURE() << "no pose for no copy"; return {}; },
        [&](size_t, Object&) { ADD_FAILURE() << "no copy"; });
    g_buildLog = nullptr;

    EXPECT_EQ(batch, single);
    ASSERT_EQ(single.size(), 3u * (1 + 4 + 4 + 1));  // a pose, four creations and four enables, the caller's turn
    EXPECT_EQ(single[1], "create Logged @10");
    EXPECT_EQ(single[5], "enable Logged @10");
    EXPECT_EQ(single[9], "made 0 Logged @10");
    EXPECT_EQ(single[10], "pose 1");
    // Three single copies and three from the batch; the empty batch added none.
    ASSERT_EQ(holder.transform.childCount(), 6);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        Object& a = singles[static_cast<size_t>(k)]->gameObject();
        // New children go to the end, so the batch copy that matches single copy k is child 3 + k.
        Object& b = holder.transform.GetChild(3 + k)->gameObject();
        EXPECT_NE(&a, &b);
        EXPECT_EQ(b.transform.position(), a.transform.position());
        EXPECT_EQ(b.transform.GetChild(0)->position(), a.transform.GetChild(0)->position());
        // Child 1 is Off, which must stay inactive in a batch copy too.
        EXPECT_FALSE(b.transform.GetChild(1)->gameObject().activeSelf());
        EXPECT_EQ(b.components().size(), 2u);
    }
}
