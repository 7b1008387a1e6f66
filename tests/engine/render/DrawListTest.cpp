// What the renderer is handed each frame: renderers grouped by mesh (one instanced draw per mesh, see-
// through ones after the solid ones), only those that are shown, blob shadows on the collider below,
// ribbons in their sorting order with their colours, one quad per live particle, confetti apart.
#include <gtest/gtest.h>

#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

const char* kScene = R"({ "name": "Draw", "objects": [
  { "name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20],
    "components": [ { "type": "BoxCollider" }, { "type": "MeshRenderer", "mesh": "box" } ] },
  { "name": "Swarm", "position": [10, 0, 0] },
  { "name": "Posed", "position": [1, 0, 0],
    "components": [ { "type": "MeshRenderer", "mesh": "wedge", "size": [2, 1, 4], "center": [0, 0.5, 0], "rotation": [0, 90, 0] } ] },
  { "name": "Pipe", "position": [0, 0, 5], "components": [
      { "type": "LineRenderer", "points": [[0, 1, 5], [0, 1, 9]], "startColor": "#5AB4E600", "endColor": "#5AB4E600" },
      { "type": "MeshRenderer", "mesh": "tube", "radius": 0.4, "color": "#5AB4E6" } ] },
  { "name": "Glass", "components": [ { "type": "MeshRenderer", "mesh": "sphere", "color": [1, 1, 1, 0.5] } ] },
  { "name": "Hidden", "active": false, "components": [ { "type": "MeshRenderer", "mesh": "sphere" } ] },
  { "name": "Off", "components": [ { "type": "MeshRenderer", "mesh": "sphere", "enabled": false } ] },
  { "name": "Typo", "components": [ { "type": "MeshRenderer", "mesh": "spere" } ] },
  { "name": "Low", "position": [0, 0.5, 0], "components": [ { "type": "MeshRenderer", "mesh": "sphere", "castShadow": true } ] },
  { "name": "High", "position": [2, 3.5, 0], "components": [ { "type": "MeshRenderer", "mesh": "sphere", "castShadow": true } ] },
  { "name": "OverNothing", "position": [100, 0.5, 0],
    "components": [ { "type": "MeshRenderer", "mesh": "sphere", "castShadow": true } ] },
  { "name": "Inner", "components": [ { "type": "LineRenderer", "sortingOrder": 1, "points": [[0, 0, 0], [0, 0, 1], [0, 0, 3]],
      "startWidth": 0.2, "endWidth": 0.6, "startColor": "#FF0000", "endColor": "#0000FF" } ] },
  { "name": "Border", "components": [ { "type": "LineRenderer", "points": [[0, 0, 0], [0, 0, 3]], "startColor": "#00FF00", "endColor": "#00FF00" } ] },
  { "name": "Puff", "components": [ { "type": "ParticleSystem", "rateOverTime": 0, "startLifetime": 5,
      "bursts": [ { "time": 0, "count": 7 } ] } ] },
  { "name": "Confetti", "components": [ { "type": "ParticleSystem", "rateOverTime": 0, "startLifetime": 5, "startSize": 0.5,
      "look": "Confetti", "palette": ["#FF0000", "#00FF00", "#0000FF"], "bursts": [ { "time": 0, "count": 30 } ] } ] }
] })";

// A camera at the origin that draws every shape in full.
ViewPoint Whole() {
    ViewPoint v;
    v.coarseBelow = 0;
    return v;
}

struct DrawListTest : ::testing::Test {
    test::TestEngine eng;
    DrawList list;
    void SetUp() override {
        eng.content().Write("scenes/Draw.json", kScene);
        eng->LoadScene("scenes/Draw.json");
        Transform& swarm = eng.scene().FindRoot("Swarm")->transform;
        for (int i = 0; i < 2000; ++i) {
            Object& o = eng.scene().CreateObject("Projectile", &swarm);
            o.transform.SetLocalPosition(Vec3(0, 0, static_cast<float>(i)));
            o.AddComponent<MeshRenderer>()->mesh = "sphere";
        }
        eng.Frames(1);
        CollectDrawList(*eng, Whole(), list);
    }
    const MeshBatch& Batch(const char* mesh, bool transparent) {
        for (const MeshBatch& b : list.batches)
            if (b.mesh == BuiltinMesh(mesh) && b.transparent == transparent) return b;
        static const MeshBatch none;
        ADD_FAILURE() << "no batch of " << mesh;
        return none;
    }
};

TEST_F(DrawListTest, RenderersShownAreBatchedByMeshWithSeeThroughOnesLast) {
    ASSERT_EQ(list.batches.size(), 5u) << "box, wedge, sphere, the pipe's own tube, glass";
    const MeshData* sphere = BuiltinMesh("sphere");
    EXPECT_EQ(Batch("box", false).instances.size(), 1u);
    EXPECT_EQ(Batch("wedge", false).instances.size(), 1u);
    EXPECT_EQ(Batch("sphere", false).instances.size(), 2000u + 3u) << "the swarm and the three shadow casters, not Hidden or Off";
    EXPECT_EQ(Batch("sphere", true).instances.size(), 1u);
    EXPECT_EQ(list.batches.back().mesh, sphere);
    EXPECT_TRUE(list.batches.back().transparent) << "see-through batches come last";
    // An instance carries its world pose through its parents.
    bool found = false;
    for (const MeshInstance& m : Batch("sphere", false).instances)
        if (glm::length(Vec3(m.model[3]) - Vec3(10, 0, 1999)) < 1e-4f) found = true;
    EXPECT_TRUE(found) << "the last projectile at the swarm's offset";
}

TEST_F(DrawListTest, AShapeIsSizedTurnedAndCentredOnItsObject) {
    const Mat4& m = Batch("wedge", false).instances.at(0).model;
    // The middle of the wedge's tall back (0, 0, 0.5): stretched to z = 2, turned onto +X, lifted by the
    // centre, moved to the object.
    Vec3 back(m * Vec4(0, 0, 0.5f, 1));
    EXPECT_NEAR(glm::length(back - Vec3(3, 0.5f, 0)), 0, 1e-4f) << back.x << " " << back.y << " " << back.z;
    Vec3 top(m * Vec4(0, 0.5f, 0, 1));
    EXPECT_NEAR(glm::length(top - Vec3(1, 1, 0)), 0, 1e-4f);
}

// A character with two eyes as parts of its body's renderer, squashed on its object.
const char* kEyed = R"({ "name": "Eyed", "position": [0, 0, -30], "scale": [1, 0.5, 1],
  "components": [ { "type": "MeshRenderer", "mesh": "sphere", "size": [0.5, 0.5, 0.5], "color": "#FFD23F",
    "parts": [ { "mesh": "box", "color": "#2B2B35", "size": [0.1, 0.2, 0.1], "position": [-0.1, 0.2, 0], "rotation": [0, 90, 0] },
               { "mesh": "box", "color": "#2B2B35", "size": [0.1, 0.2, 0.1], "position": [0.1, 0.2, 0] } ] } ] })";

TEST_F(DrawListTest, PartsAreDrawnInTheirObjectsSpaceAndFollowItsSquash) {
    // Each eye is one more instance of its own mesh, posed by its part and then by the object, and hidden
    // with the object.
    eng.content().Write("templates/Eyed.json", kEyed);
    Object& eyed = eng->resources().LoadTemplate("templates/Eyed.json")->Instantiate(eng.scene(), Vec3(0, 0, -30), Quat(1, 0, 0, 0));
    eng.Frames(1);
    DrawList drawn;
    CollectDrawList(*eng, Whole(), drawn);
    std::vector<Mat4> eyes;
    for (const MeshBatch& b : drawn.batches)
        for (const MeshInstance& m : b.instances)
            if (m.model[3].z < -29 && b.mesh == BuiltinMesh("box")) eyes.push_back(m.model);
    ASSERT_EQ(eyes.size(), 2u);
    // The left eye's top (0, 0.5, 0 in the box) is 0.1 above its centre, then halved by the squash.
    Vec3 top(eyes[0] * Vec4(0, 0.5f, 0, 1));
    EXPECT_NEAR(glm::length(top - Vec3(-0.1f, 0.15f, -30)), 0, 1e-4f) << top.x << " " << top.y << " " << top.z;
    // Its turn of 90° about y takes the box's +x face (0.05 from the centre) to -z.
    Vec3 side(eyes[0] * Vec4(0.5f, 0, 0, 1));
    EXPECT_NEAR(glm::length(side - Vec3(-0.1f, 0.1f, -30.05f)), 0, 1e-4f) << side.x << " " << side.y << " " << side.z;
    eyed.SetActive(false);
    CollectDrawList(*eng, Whole(), drawn);
    size_t left = 0;
    for (const MeshBatch& b : drawn.batches)
        for (const MeshInstance& m : b.instances) left += m.model[3].z < -29 ? 1 : 0;
    EXPECT_EQ(left, 0u) << "an inactive object's parts go with it";
}

TEST_F(DrawListTest, CopiesShareTheirPartsAndAnEditedCopyDrawsItsOwn) {
    // A swarm's copies store their parts once; a copy whose parts are changed draws the change alone.
    eng.content().Write("templates/Eyed.json", kEyed);
    auto eyedTemplate = eng->resources().LoadTemplate("templates/Eyed.json");
    MeshRenderer* copies[2];
    for (int i = 0; i < 2; ++i)
        copies[i] = eyedTemplate->Instantiate(eng.scene(), Vec3(static_cast<float>(i) * 4, 0, -30), Quat(1, 0, 0, 0)).GetComponent<MeshRenderer>();
    EXPECT_TRUE(copies[0]->parts.SharesWith(copies[1]->parts));
    const Color red{1, 0, 0, 1};
    copies[1]->parts.Edit()[0].color = red;
    EXPECT_FALSE(copies[0]->parts.SharesWith(copies[1]->parts));
    eng.Frames(1);
    DrawList drawn;
    CollectDrawList(*eng, Whole(), drawn);
    int eyes[2] = {0, 0}, redEyes[2] = {0, 0};
    for (const MeshBatch& b : drawn.batches)
        for (const MeshInstance& m : b.instances)
            if (m.model[3].z < -29 && b.mesh == BuiltinMesh("box")) {
                const int copy = m.model[3].x > 2 ? 1 : 0;
                ++eyes[copy];
                redEyes[copy] += m.color == red;
            }
    EXPECT_EQ(eyes[0], 2);
    EXPECT_EQ(eyes[1], 2);
    EXPECT_EQ(redEyes[0], 0) << "the copy left alone keeps the template's parts";
    EXPECT_EQ(redEyes[1], 1);
}

TEST_F(DrawListTest, APartThatIsNoBuiltInShapeIsAFaultOfItsFile) {
    const char* cases[][2] = {{R"({ "mesh": "meshes/Eye.json" })", "must be a built-in shape"},
                              {R"({ "mesh": "sphere", "size": [0, 1, 1] })", "must be positive"},
                              {R"({ "mesh": "sphere", "pose": [0, 1, 1] })", "unknown key \"pose\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        eng.content().Write("templates/Bad.json", std::string(R"({ "name": "Bad", "components": [ { "type": "MeshRenderer", "parts": [ )") +
                                                      c[0] + " ] } ] }");
        eng->resources().ClearCache();
        try {
            eng->resources().LoadTemplate("templates/Bad.json");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c[1]), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("templates/Bad.json"), std::string::npos) << e.what();
        }
    }
}

TEST_F(DrawListTest, ATubeRunsAlongItsObjectsLine) {
    const MeshBatch* pipe = nullptr;
    for (const MeshBatch& b : list.batches)
        if (!b.transparent && b.mesh != BuiltinMesh("box") && b.mesh != BuiltinMesh("wedge") && b.mesh != BuiltinMesh("sphere"))
            pipe = &b;
    ASSERT_NE(pipe, nullptr);
    ASSERT_EQ(pipe->instances.size(), 1u);
    // The line's world points in the object's space: from (0, 1, 0) to (0, 1, 4); the outer wall 0.4 round it.
    float outer = 0;
    for (Vec3 p : pipe->mesh->positions) {
        EXPECT_GE(p.z, -1e-4f);
        EXPECT_LE(p.z, 4 + 1e-4f);
        outer = std::max(outer, glm::length(Vec2(p.x, p.y - 1)));
    }
    EXPECT_NEAR(outer, 0.4f, 1e-4f);
    EXPECT_EQ(list.lines.size(), 6u * 3u) << "the see-through line under the tube draws nothing";
}

TEST_F(DrawListTest, RoundShapesFarAwayForTheirSizeDrawCoarse) {
    ViewPoint view;  // at the origin, coarse below 3% of the distance
    DrawList far;
    CollectDrawList(*eng, view, far);
    const MeshData* sphere = BuiltinMesh("sphere");
    ASSERT_NE(sphere->coarse, nullptr);
    EXPECT_LT(sphere->coarse->indices.size() * 4, sphere->indices.size());
    size_t fine = 0, coarse = 0;
    for (const MeshBatch& b : far.batches) {
        if (b.transparent) continue;
        if (b.mesh == sphere) fine += b.instances.size();
        if (b.mesh == sphere->coarse) coarse += b.instances.size();
    }
    // Unit spheres at (10, 0, z) are coarse from 33.3 m away, z >= 32; of the casters Low and High stand
    // close, OverNothing 100 m away.
    EXPECT_EQ(fine, 32u + 2u);
    EXPECT_EQ(coarse, 2000u - 32u + 1u);
    EXPECT_EQ(far.InstanceCount(), list.InstanceCount());
}

// A shadow's ray is not cast every frame: between rays the blob slides with its caster, and a step up
// below it shows within a few frames.
TEST_F(DrawListTest, AMovingShadowFollowsItsCasterAndFindsAStepUpWithinAFewFrames) {
    Object& step = eng.scene().CreateObject("Step");
    step.transform.SetPosition({-5.75f, 0.25f, 0});  // its top at 0.5, from x = -6.5 to -5
    step.AddComponent<BoxCollider>()->SetSize({1.5f, 0.5f, 2});
    Object& caster = eng.scene().CreateObject("Caster");
    caster.transform.SetPosition({-4.55f, 2, 0});
    caster.AddComponent<MeshRenderer>()->castShadow = true;
    caster.GetComponent<MeshRenderer>()->mesh = "sphere";
    auto blobUnder = [&](DrawList& l) -> const ShadowBlob* {
        for (const ShadowBlob& b : l.shadows)
            if (std::abs(b.position.x - caster.transform.position().x) < 1e-3f && std::abs(b.position.z) < 1e-3f) return &b;
        return nullptr;
    };
    int framesOnTheFloor = 0;
    for (int f = 0; f < 12; ++f) {  // 0.1 a frame, over the step's edge at x = -5
        caster.transform.SetPosition(caster.transform.position() + Vec3(-0.1f, 0, 0));
        eng.Frames(1);
        DrawList l;
        CollectDrawList(*eng, Whole(), l);
        const ShadowBlob* b = blobUnder(l);
        ASSERT_NE(b, nullptr) << "frame " << f;
        if (caster.transform.position().x > -5) EXPECT_NEAR(b->position.y, 0.01f, 1e-3f) << "on the floor, frame " << f;
        else if (b->position.y < 0.25f) ++framesOnTheFloor;
        else EXPECT_NEAR(b->position.y, 0.51f, 1e-3f);
    }
    EXPECT_LE(framesOnTheFloor, 3) << "the step shows within a few frames";
}

TEST_F(DrawListTest, AnUnknownMeshIsSaidOnceAndSkipped) {
    LogCapture log;
    DrawList again;
    CollectDrawList(*eng, Whole(), again);
    EXPECT_EQ(again.InstanceCount(), list.InstanceCount());
    EXPECT_EQ(log.Text(), "") << "said once, when first met";
    eng.scene().FindRoot("Typo")->GetComponent<MeshRenderer>()->mesh = "wedg";
    CollectDrawList(*eng, Whole(), again);
    EXPECT_TRUE(log.Contains("Typo: MeshRenderer.mesh \"wedg\" is neither a shape")) << log.Text();
    EXPECT_TRUE(log.Contains("wedge")) << "the message lists the shapes";
}

TEST_F(DrawListTest, ShadowsLieOnTheColliderBelowAndFadeWithHeight) {
    ASSERT_EQ(list.shadows.size(), 2u) << "nothing below OverNothing";
    const ShadowBlob& low = list.shadows[0].position.x < 1 ? list.shadows[0] : list.shadows[1];
    const ShadowBlob& high = &low == &list.shadows[0] ? list.shadows[1] : list.shadows[0];
    EXPECT_NEAR(low.position.y, 0.01f, 1e-3f);
    EXPECT_NEAR(low.position.x, 0, 1e-4f);
    EXPECT_NEAR(high.position.x, 2, 1e-4f);
    EXPECT_NEAR(high.position.y, 0.01f, 1e-3f);
    EXPECT_GT(low.alpha, high.alpha);
    EXPECT_GT(high.alpha, 0);
    EXPECT_NEAR(low.normal.y, 1, 1e-4f);
}

TEST_F(DrawListTest, RibbonsComeInSortingOrderWithTheirWidthsAndColours) {
    // Border (order 0, one segment) first, then Inner (order 1, two segments): six vertices a segment.
    ASSERT_EQ(list.lines.size(), 6u * 3u);
    EXPECT_EQ(list.lines[0].color, (Color{0, 1, 0, 1}));
    // A segment's six vertices are its corners 0, 1, 2, 0, 2, 3: 0-1 across its start, 3-2 across its end.
    const ColorVertex* inner = &list.lines[6];
    // Across the start: the start width, in red; at the far end: the end width, in blue.
    EXPECT_NEAR(glm::length(inner[1].position - inner[0].position), 0.2f, 1e-4f);
    EXPECT_EQ(inner[0].color, (Color{1, 0, 0, 1}));
    const ColorVertex* last = &list.lines[12];
    EXPECT_NEAR(glm::length(last[2].position - last[5].position), 0.6f, 1e-4f);
    EXPECT_NEAR(last[2].color.b, 1, 1e-5f);
    // The joint at z = 1 is a third of the way along: colour and width blend by length, not by point.
    EXPECT_NEAR(inner[2].color.r, 2.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(glm::length(inner[2].position - inner[5].position), 0.2f + 0.4f / 3.0f, 1e-4f);
    // Path lines lie flat: they widen sideways, not upwards.
    EXPECT_NEAR(inner[0].position.y, 0, 1e-5f);
}

TEST_F(DrawListTest, EveryLiveParticleIsOneCameraFacingQuad) {
    auto* puff = eng.scene().FindRoot("Puff")->GetComponent<ParticleSystem>();
    ASSERT_EQ(puff->particleCount(), 7);
    ASSERT_EQ(list.particles.size(), 7u * 6u);
    // The quad spans the particle's size along the camera's right and up.
    const Particle& p = puff->particles()[0];
    Vec3 across = list.particles[1].position - list.particles[0].position;
    EXPECT_NEAR(glm::length(across), p.size, 1e-4f);
    EXPECT_NEAR(across.y, 0, 1e-5f);
}

TEST_F(DrawListTest, ConfettiFlakesComeApartInTheirPaletteColoursAndNoLargerThanTheirSize) {
    auto* confetti = eng.scene().FindRoot("Confetti")->GetComponent<ParticleSystem>();
    ASSERT_EQ(confetti->particleCount(), 30);
    ASSERT_EQ(list.confetti.size(), 30u * 6u);
    EXPECT_EQ(list.particles.size(), 7u * 6u) << "soft particles stay apart from the flakes";
    int seen[3] = {};
    for (size_t q = 0; q < list.confetti.size(); q += 6) {
        const Color& c = list.confetti[q].color;
        for (int k = 0; k < 3; ++k) seen[k] += c == confetti->settings().palette[static_cast<size_t>(k)];
        for (size_t v = q; v < q + 6; ++v) EXPECT_EQ(list.confetti[v].color, c) << "one colour per flake";
        // The quad's corners 0, 1, 2 (after the first triangle) span its width and height.
        float width = glm::length(list.confetti[q + 1].position - list.confetti[q].position);
        float height = glm::length(list.confetti[q + 2].position - list.confetti[q + 1].position);
        EXPECT_LE(width, 0.5f + 1e-4f);
        EXPECT_GE(width, 0.25f * 0.5f - 1e-4f);
        EXPECT_NEAR(height, 0.6f * 0.5f, 1e-4f);
    }
    EXPECT_EQ(seen[0] + seen[1] + seen[2], 30) << "every flake has a palette colour";
    for (int k = 0; k < 3; ++k) EXPECT_GT(seen[k], 0) << k;
}

TEST_F(DrawListTest, AListKeptFromFrameToFrameMatchesAFreshOne) {
    // What is shown changes between frames: the glass turns solid, half the swarm turns into boxes and a
    // shape grows. The list gathered again into last frame's storage must be what a new list gets.
    eng.scene().FindRoot("Glass")->GetComponent<MeshRenderer>()->color.a = 1;
    auto* posed = eng.scene().FindRoot("Posed")->GetComponent<MeshRenderer>();
    posed->size = Vec3(2, 2, 4);
    int k = 0;
    for (Transform* t : eng.scene().FindRoot("Swarm")->transform.children())
        if (k++ % 2) t->gameObject().GetComponent<MeshRenderer>()->mesh = "box";
    for (int frame = 0; frame < 2; ++frame) CollectDrawList(*eng, Whole(), list);
    DrawList fresh;
    CollectDrawList(*eng, Whole(), fresh);
    ASSERT_EQ(list.batches.size(), fresh.batches.size());
    for (size_t b = 0; b < fresh.batches.size(); ++b) {
        const MeshBatch &kept = list.batches[b], &made = fresh.batches[b];
        EXPECT_EQ(kept.mesh, made.mesh) << "batch " << b;
        EXPECT_EQ(kept.transparent, made.transparent) << "batch " << b;
        ASSERT_EQ(kept.instances.size(), made.instances.size()) << "batch " << b;
        for (size_t i = 0; i < made.instances.size(); ++i) {
            EXPECT_EQ(kept.instances[i].model, made.instances[i].model);
            EXPECT_EQ(kept.instances[i].color, made.instances[i].color);
        }
    }
    EXPECT_FALSE(list.batches.back().transparent) << "no see-through renderer is left";
    EXPECT_EQ(Batch("box", false).instances.size(), 1u + 1000u);
    // The grown wedge: its top middle (0, 0.5, 0) now stands 1 above its centre.
    Vec3 top(Batch("wedge", false).instances.at(0).model * Vec4(0, 0.5f, 0, 1));
    EXPECT_NEAR(glm::length(top - Vec3(1, 1.5f, 0)), 0, 1e-4f) << top.x << " " << top.y << " " << top.z;
}

TEST_F(DrawListTest, AViewLeavesOutOnlyWhatItCannotShow) {
    // A camera at the origin looking along +Z: 60 degrees high, 540x960, so at 8 m it sees 2.6 m either
    // side and 4.6 m up and down. The ground's top is at y = 0 over x, z in -10..10.
    Object& eye = eng.scene().CreateObject("Eye");
    auto* camera = eye.AddComponent<Camera>();
    struct Case {
        const char* name;
        Vec3 at, size;
        bool drawn;        // inside the view, even partly
        bool shadowShown;  // its shadow (if it casts one) lands inside the view
    };
    const Case cases[] = {
        {"in front", {0, 1, 8}, Vec3(1), true, true},
        {"far to the right", {9, 1, 8}, Vec3(1), false, false},
        {"behind the camera, shadow too", {0, 1, -6}, Vec3(1), false, false},
        {"centre outside, reaching in", {4, 1, 8}, Vec3(6), true, false},
        {"above the view, shadow in it", {0, 5.2f, 8}, Vec3(0.2f), false, true},
    };
    for (const Case& c : cases) {
        Object& o = eng.scene().CreateObject(c.name);
        o.transform.SetPosition(c.at);
        auto* r = o.AddComponent<MeshRenderer>();
        r->mesh = "sphere";
        r->size = c.size;
        r->castShadow = c.size.x < 5;  // the big one would shade the ground right under the camera
    }
    eng.Frames(1);
    ViewPoint view = Whole();
    view.viewProj = camera->projectionMatrix() * camera->viewMatrix();
    DrawList culled, all;
    CollectDrawList(*eng, view, culled);
    CollectDrawList(*eng, Whole(), all);
    auto drawn = [](const DrawList& l, Vec3 at) {
        for (const MeshBatch& b : l.batches)
            for (const MeshInstance& m : b.instances)
                if (glm::length(Vec3(m.model[3]) - at) < 1e-4f) return true;
        return false;
    };
    auto shaded = [](const DrawList& l, Vec3 at) {
        for (const ShadowBlob& s : l.shadows)
            if (std::abs(s.position.x - at.x) < 1e-4f && std::abs(s.position.z - at.z) < 1e-4f) return true;
        return false;
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(drawn(all, c.at)) << c.name;
        EXPECT_EQ(drawn(culled, c.at), c.drawn) << c.name;
        if (c.size.x < 5) {
            EXPECT_TRUE(shaded(all, c.at)) << c.name;
            EXPECT_EQ(shaded(culled, c.at), c.shadowShown) << c.name;
        }
    }
    // The swarm runs from z = 0 to 1999 at x = 10: in view from about 29 m to the far plane at 1000.
    size_t swarm = 0;
    for (const MeshBatch& b : culled.batches)
        for (const MeshInstance& m : b.instances) swarm += std::abs(m.model[3].x - 10) < 1e-4f;
    EXPECT_GT(swarm, 900u);
    EXPECT_LT(swarm, 1000u);
}

}  // namespace
