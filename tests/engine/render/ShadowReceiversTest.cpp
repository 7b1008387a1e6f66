// Shadow rays against the receivers alone find what the world's level ray finds: the same collider, point
// and normal, over a field of every kind of collider (solid and trigger, static, kinematic and moving, a
// layer rays ignore; boxes turned, scaled and off centre), and again after a kinematic piece has moved.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ShadowReceivers.h"
#include "engine/scene/Object.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

const char* kScene = R"({ "name": "Receivers", "objects": [
  { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [12, 1, 12] } ] },
  { "name": "Slope", "position": [-3, 0.5, -3], "rotation": [0, 30, 25], "components": [ { "type": "BoxCollider", "size": [3, 0.4, 3] } ] },
  { "name": "Crate", "position": [-3.5, 0.8, 0], "rotation": [40, 30, 90], "scale": [1.5, 1, 0.8],
      "components": [ { "type": "BoxCollider", "size": [1.2, 1.2, 1.2] } ] },
  { "name": "Shifted", "position": [3.5, 0.5, 0], "components": [ { "type": "BoxCollider", "size": [1, 1, 1], "center": [0.5, 0, 0] } ] },
  { "name": "Dome", "position": [3, 0, -3], "components": [ { "type": "SphereCollider", "radius": 1.2 } ] },
  { "name": "Log", "position": [0, 0.6, 3], "components": [ { "type": "CapsuleCollider", "radius": 0.5, "height": 4, "direction": 0 } ] },
  { "name": "Piece", "position": [3, 1.5, 3], "components": [ { "type": "BoxCollider", "size": [2, 0.3, 2] },
      { "type": "Rigidbody", "isKinematic": true } ] },
  { "name": "Gate", "layer": 2, "position": [0, 1, 0], "components": [ { "type": "BoxCollider", "size": [12, 2, 0.6], "isTrigger": true } ] },
  { "name": "Zone", "position": [-3, 2, 3], "components": [ { "type": "BoxCollider", "size": [3, 1, 3], "isTrigger": true } ] },
  { "name": "Unseen", "layer": 2, "position": [0, 3, -3], "components": [ { "type": "BoxCollider", "size": [2, 0.2, 2] } ] },
  { "name": "Ball", "position": [0.2, 2, 0.2], "components": [ { "type": "SphereCollider", "radius": 0.5 },
      { "type": "Rigidbody", "useGravity": false } ] }
] })";

struct ShadowReceiversTest : ::testing::Test {
    test::TestEngine eng;
    void SetUp() override {
        eng.content().Write("scenes/Receivers.json", kScene);
        eng->LoadScene("scenes/Receivers.json");
        eng.Frames(1);
    }
    // How far a point lies outside a plain box collider, in metres along its worst axis (negative inside).
    static float Outside(const BoxCollider& box, Vec3 point) {
        const Transform& t = box.gameObject().transform;
        const Vec3 past = (glm::abs(t.InverseTransformPoint(point)) - box.size() * 0.5f) * glm::abs(t.lossyScale());
        return std::max({past.x, past.y, past.z});
    }
    static const BoxCollider* PlainBox(const Collider* c) {
        const auto* box = dynamic_cast<const BoxCollider*>(c);
        return box && box->center() == Vec3(0) ? box : nullptr;
    }

    // Every 0.37 m over the field and past its edge, from 6 m up: both ways agree on every ray. Any shape
    // but a plain box goes through the physics library alike, so the hits are the same. A plain box is met
    // in closed form, exactly on its face; the library's convex cast stops within a couple of centimetres
    // of it, meets a box that a ray passes that close by, and turns its normals near an edge (by up to
    // 0.4 here, 5 cm in from the floor's edge), so a box's normal is checked against its faces instead.
    void ExpectSameHits(int& hits) {
        constexpr float kLibrary = 0.02f;
        ShadowReceivers receivers;
        receivers.Refresh(eng->physics(), Layers::kDefaultRaycast);
        for (float x = -7; x <= 7; x += 0.37f)
            for (float z = -7; z <= 7; z += 0.37f) {
                const Ray down{{x, 6, z}, {0, -1, 0}};
                RaycastHit want, got;
                const bool wanted = eng->physics().RaycastLevel(down, 30, Layers::kDefaultRaycast, want);
                SCOPED_TRACE(testing::Message() << "ray at x " << x << ", z " << z);
                const bool found = receivers.CastDown(down.origin, 30, got);
                if (!found && wanted) {  // passed by the edge of the box the library met, and nothing below
                    const BoxCollider* edge = PlainBox(want.collider);
                    ASSERT_TRUE(edge && Outside(*edge, want.point) < kLibrary) << "missed " << want.gameObject->name();
                    continue;
                }
                ASSERT_TRUE(found || !wanted);
                if (!found) continue;
                ++hits;
                EXPECT_NEAR(got.distance, 6 - got.point.y, 1e-5f);
                const BoxCollider* box = PlainBox(got.collider);
                if (!box) {
                    ASSERT_TRUE(wanted);
                    EXPECT_EQ(got.collider, want.collider) << got.gameObject->name() << " for " << want.gameObject->name();
                    EXPECT_NEAR(glm::length(got.point - want.point), 0, 1e-4f);
                    EXPECT_NEAR(glm::length(got.normal - want.normal), 0, 1e-4f);
                    continue;
                }
                // Exactly on the box's surface, facing out of one of its faces.
                EXPECT_NEAR(Outside(*box, got.point), 0, 1e-4f) << got.gameObject->name();
                const Vec3 facing = glm::abs(got.gameObject->transform.InverseTransformDirection(got.normal));
                EXPECT_NEAR(std::max({facing.x, facing.y, facing.z}), 1, 1e-4f) << "a face's normal on " << got.gameObject->name();
                EXPECT_GT(got.normal.y, 0) << "the face the ray comes in by";
                if (wanted && got.collider != want.collider) {
                    // The library met another plain box that the ray passes by at its edge, above this one.
                    const BoxCollider* edge = PlainBox(want.collider);
                    ASSERT_TRUE(edge && Outside(*edge, want.point) < kLibrary) << got.gameObject->name() << " for " << want.gameObject->name();
                    EXPECT_GT(got.distance, want.distance - kLibrary);
                    continue;
                }
                ASSERT_TRUE(wanted) << "the library passed " << got.gameObject->name() << " by";
                EXPECT_NEAR(glm::length(got.point - want.point), 0, kLibrary);
                EXPECT_NEAR(got.distance, want.distance, kLibrary);
            }
    }
};

TEST_F(ShadowReceiversTest, RaysFindWhatTheLevelRayFindsAndFollowAMovedPiece) {
    int hits = 0;
    ExpectSameHits(hits);
    EXPECT_GT(hits, 1000) << "most rays land on the floor";
    ShadowReceivers receivers;
    receivers.Refresh(eng->physics(), Layers::kDefaultRaycast);
    EXPECT_EQ(receivers.size(), 7u) << "floor, slope, crate, shifted box, dome, log and piece; not the triggers, the unseen layer or the ball";

    // The kinematic piece moves over the spot where the ball is: the next frame's rays find it there.
    eng.scene().FindRoot("Piece")->transform.SetPosition({0, 4, 0});
    eng.Frames(1);
    RaycastHit hit;
    receivers.Refresh(eng->physics(), Layers::kDefaultRaycast);
    ASSERT_TRUE(receivers.CastDown({0.2f, 6, 0.2f}, 30, hit));
    EXPECT_EQ(hit.gameObject->name(), "Piece");
    EXPECT_NEAR(hit.point.y, 4.15f, 1e-3f);
    hits = 0;
    ExpectSameHits(hits);
}

}  // namespace
