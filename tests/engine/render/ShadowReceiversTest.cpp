// Shadow rays against the receivers alone find what the world's level ray finds: the same collider, point
// and normal, over a field of every kind of collider (solid and trigger, static, kinematic and moving, a
// layer rays ignore), and again after a kinematic piece has moved.
#include <gtest/gtest.h>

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
    // Every 0.37 m over the field and past its edge, from 6 m up: both ways agree on every ray.
    void ExpectSameHits(int& hits) {
        ShadowReceivers receivers;
        receivers.Refresh(eng->physics(), Layers::kDefaultRaycast);
        for (float x = -7; x <= 7; x += 0.37f)
            for (float z = -7; z <= 7; z += 0.37f) {
                const Ray down{{x, 6, z}, {0, -1, 0}};
                RaycastHit want, got;
                const bool wanted = eng->physics().RaycastLevel(down, 30, Layers::kDefaultRaycast, want);
                SCOPED_TRACE(testing::Message() << "ray at x " << x << ", z " << z);
                ASSERT_EQ(receivers.CastDown(down.origin, 30, got), wanted);
                if (!wanted) continue;
                ++hits;
                EXPECT_EQ(got.collider, want.collider) << got.gameObject->name() << " for " << want.gameObject->name();
                EXPECT_NEAR(glm::length(got.point - want.point), 0, 1e-4f);
                EXPECT_NEAR(glm::length(got.normal - want.normal), 0, 1e-4f);
                EXPECT_NEAR(got.distance, want.distance, 1e-4f);
            }
    }
};

TEST_F(ShadowReceiversTest, RaysFindWhatTheLevelRayFindsAndFollowAMovedPiece) {
    int hits = 0;
    ExpectSameHits(hits);
    EXPECT_GT(hits, 1000) << "most rays land on the floor";
    ShadowReceivers receivers;
    receivers.Refresh(eng->physics(), Layers::kDefaultRaycast);
    EXPECT_EQ(receivers.size(), 5u) << "floor, slope, dome, log and piece; not the triggers, the unseen layer or the ball";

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
