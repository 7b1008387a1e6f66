// What the renderer is handed each frame: renderers grouped by mesh (one instanced draw per mesh, see-
// through ones after the solid ones), only those that are shown, blob shadows on the collider below,
// ribbons in their sorting order with their colours, one quad per live particle.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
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
      "bursts": [ { "time": 0, "count": 7 } ] } ] }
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

}  // namespace
