// The swarm's path against Bullet: the same scene stepped by each must come out the same (within the
// small differences of two contact solvers) for every kind of level collider, for bounces and friction;
// and bodies move between the two solvers when the rule says so, keeping their motion and touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SwarmSolver.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

constexpr int kSwarmLayer = 8;

struct Hits : Component {
    int collisions = 0;
    int triggers = 0;
    Vec3 firstNormal{0};
    void OnCollisionEnter(const Collision& c) override {
        if (collisions++ == 0 && !c.contacts.empty()) firstNormal = c.contacts[0].normal;
    }
    void OnTriggerEnter(Collider&) override { ++triggers; }
};

// One world whose balls sit on the swarm's layer with rotation frozen; `swarm` says which solver steps them.
struct World {
    test::TestEngine eng;
    explicit World(bool swarm) {
        eng->physics().SetLayerCollision(kSwarmLayer, kSwarmLayer, false);
        eng->physics().SetSwarmPath(swarm);
    }
    Object& Ball(Vec3 pos, Vec3 velocity, bool gravity) {
        Object& o = eng.scene().CreateObject("Ball");
        o.SetLayer(kSwarmLayer);
        o.transform.SetPosition(pos);
        o.AddComponent<SphereCollider>()->SetRadius(0.25f);
        auto* rb = o.AddComponent<Rigidbody>();
        rb->SetUseGravity(gravity);
        rb->SetConstraints(FreezeRotation);
        rb->SetCollisionDetection(CollisionDetection::Continuous);
        rb->SetVelocity(velocity);
        o.AddComponent<Hits>();
        return o;
    }
    Object& Piece(const std::string& name, Vec3 pos, Quat rot = Quat(1, 0, 0, 0)) {
        Object& o = eng.scene().CreateObject(name);
        o.transform.SetPositionAndRotation(pos, rot);
        return o;
    }
    bool OnSwarm(Object& ball) { return eng->physics().OnSwarmPath(*ball.GetComponent<Rigidbody>()); }
};

std::shared_ptr<Mesh> MeshOf(std::vector<Vec3> vertices, std::vector<int> triangles) {
    auto m = std::make_shared<Mesh>();
    m->vertices = std::move(vertices);
    m->triangles = std::move(triangles);
    return m;
}

struct Outcome {
    Vec3 position;
    Vec3 velocity;
    int collisions;
    Vec3 normal;
};

// Runs a ball through `frames` frames of a scene that `build` makes, on one solver.
Outcome Fly(bool swarm, const std::function<void(World&)>& build, Vec3 from, Vec3 velocity, bool gravity, int frames) {
    World w(swarm);
    build(w);
    Object& ball = w.Ball(from, velocity, gravity);
    EXPECT_EQ(w.OnSwarm(ball), swarm);
    w.eng.Frames(frames);
    const Hits* h = ball.GetComponent<Hits>();
    return {ball.transform.position(), ball.GetComponent<Rigidbody>()->velocity(), h->collisions, h->firstNormal};
}

}  // namespace

// A fast continuous ball flying along +Z at each kind of level collider: both solvers stop it on the
// near side, tell one collision with a normal against its flight, and leave it in the same place.
TEST(SwarmPath, EveryKindOfLevelColliderStopsABallAsBulletDoes) {
    const Quat turned = glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0));
    struct Case {
        const char* name;
        std::function<void(World&)> build;
    };
    const Case cases[] = {
        {"turned box", [&](World& w) { w.Piece("Wall", {0, 0, 3}, turned).AddComponent<BoxCollider>()->SetSize({20, 4, 0.1f}); }},
        {"sphere", [](World& w) { w.Piece("Wall", {0.1f, 0, 3}).AddComponent<SphereCollider>(); }},  // radius 0.5
        {"capsule", [](World& w) { w.Piece("Wall", {0, 0, 3}).AddComponent<CapsuleCollider>(); }},  // along Y, radius 0.5
        {"triangle mesh", [](World& w) {
             w.Piece("Wall", {0, 0, 3}).AddComponent<MeshCollider>()->SetMesh(
                 MeshOf({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}}, {0, 1, 2, 0, 2, 3}));
         }},
        {"convex hull", [](World& w) {
             auto* m = w.Piece("Wall", {0, 0, 3}).AddComponent<MeshCollider>();
             m->SetConvex(true);
             m->SetMesh(MeshOf({{-1, -1, 0}, {1, -1, 0}, {0, -1, 1}, {-1, 1, 0}, {1, 1, 0}, {0, 1, 1}}, {}));
         }},
        {"kinematic box", [](World& w) {
             Object& o = w.Piece("Wall", {0, 0, 3});
             o.AddComponent<BoxCollider>()->SetSize({4, 4, 0.2f});
             o.AddComponent<Rigidbody>()->SetIsKinematic(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome bullet = Fly(false, c.build, {0, 0, 0}, {0, 0, 12}, false, 40);
        Outcome swarm = Fly(true, c.build, {0, 0, 0}, {0, 0, 12}, false, 40);
        for (const Outcome* o : {&bullet, &swarm}) {
            EXPECT_EQ(o->collisions, 1);
            EXPECT_LT(o->normal.z, -0.5f) << "the normal points back at the ball";
            Vec3 facing = std::string(c.name) == "turned box" ? turned * Vec3(0, 0, 1) : Vec3(0, 0, 1);
            EXPECT_LT(glm::dot(o->position - Vec3(0, 0, 3), facing), 0.0f) << "the ball stays on its side";
        }
        // Bullet sweeps a sphere of 0.8 of the radius, so its ball ends up to 0.05 deeper plus what its
        // contact lets in; the swarm's stops at the surface.
        EXPECT_LT(glm::distance(bullet.position, swarm.position), 0.15f)
            << "bullet " << bullet.position.z << ", swarm " << swarm.position.z;
    }
}

// Bounciness and friction combine by product on both solvers: a bouncy ball on a bouncy floor comes back
// up about as high, a rough one sliding on a rough floor stops about as soon, a smooth one does not.
TEST(SwarmPath, BouncesAndFrictionMatchBullet) {
    auto floor = [](float friction, float bounciness) {
        return [=](World& w) {
            auto* box = w.Piece("Floor", {0, -0.5f, 0}).AddComponent<BoxCollider>();
            box->SetSize({40, 1, 40});
            box->SetFriction(friction);
            box->SetBounciness(bounciness);
        };
    };
    auto peakAfterBounce = [&](bool swarm) {
        World w(swarm);
        floor(0, 1)(w);
        Object& ball = w.Ball({0, 2, 0}, {0, 0, 0}, true);
        ball.GetComponent<Collider>()->SetBounciness(1);
        float peak = 0;
        bool bounced = false;
        for (int i = 0; i < 150; ++i) {
            w.eng.Frames(1);
            float vy = ball.GetComponent<Rigidbody>()->velocity().y;
            bounced = bounced || vy > 0.5f;
            if (bounced) peak = std::max(peak, ball.transform.position().y);
        }
        return peak;
    };
    float bulletPeak = peakAfterBounce(false), swarmPeak = peakAfterBounce(true);
    EXPECT_GT(bulletPeak, 1.2f);
    EXPECT_GT(swarmPeak, 1.2f);
    EXPECT_NEAR(swarmPeak, bulletPeak, 0.25f);

    for (float friction : {0.0f, 1.0f}) {
        SCOPED_TRACE(friction);
        auto slide = [&](bool swarm) {
            World w(swarm);
            floor(friction, 0)(w);
            Object& ball = w.Ball({0, 0.25f, 0}, {0, 0, 4}, true);
            ball.GetComponent<Collider>()->SetFriction(friction);
            w.eng.Frames(100);  // 83 steps of 0.02 s
            return ball.transform.position().z;
        };
        float bullet = slide(false), swarm = slide(true);
        if (friction == 0) EXPECT_NEAR(swarm, 83 * 0.02f * 4, 1e-3f) << "a smooth ball slides on at its speed";
        else EXPECT_LT(swarm, 3.0f) << "a rough ball stops";
        EXPECT_NEAR(swarm, bullet, 0.3f);
    }
}

// The rule at work: a body Bullet moves on a layer the swarm's layer meets sends the swarm's bodies to
// Bullet (they could collide), and they come back when it goes; a body keeps its velocity across, and a
// trigger it is inside is not entered again for the move.
TEST(SwarmPath, BodiesMoveBetweenTheSolversKeepingMotionAndTouches) {
    World w(true);
    Object& zone = w.Piece("Zone", {0, 0, 0});
    auto* box = zone.AddComponent<BoxCollider>();
    box->SetSize({20, 4, 20});
    box->SetIsTrigger(true);
    Object& ball = w.Ball({0, 0, 0}, {0, 0, 1}, false);
    w.eng.Frames(2);
    ASSERT_TRUE(w.OnSwarm(ball));
    ASSERT_EQ(ball.GetComponent<Hits>()->triggers, 1);

    Object& other = w.eng.scene().CreateObject("Other");
    other.transform.SetPosition({5, 0, 0});
    other.AddComponent<SphereCollider>()->SetRadius(0.25f);
    other.AddComponent<Rigidbody>()->SetUseGravity(false);  // layer 0 meets layer 8: Bullet's body
    w.eng.Frames(1);
    EXPECT_FALSE(w.OnSwarm(ball)) << "a Bullet body on a layer it meets sends it to Bullet";
    EXPECT_FLOAT_EQ(ball.GetComponent<Rigidbody>()->velocity().z, 1.0f);
    other.Destroy();
    w.eng.Frames(2);
    EXPECT_TRUE(w.OnSwarm(ball)) << "and back when that body goes";
    EXPECT_FLOAT_EQ(ball.GetComponent<Rigidbody>()->velocity().z, 1.0f);

    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetConstraints(ConstraintsNone);  // free to turn: Bullet's
    EXPECT_FALSE(w.OnSwarm(ball));
    w.eng.Frames(2);
    rb->SetConstraints(FreezeRotation);
    EXPECT_TRUE(w.OnSwarm(ball));
    w.eng.Frames(2);
    EXPECT_EQ(ball.GetComponent<Hits>()->triggers, 1) << "inside the zone all along: no new entry";
    EXPECT_NEAR(ball.transform.position().z, 7 * 0.02f, 1e-3f) << "it flew on at its speed through every move";
}

// A swarm body whose collider goes stays on the swarm's path, touching nothing; freed to turn, it spins
// there. Only such bodies keep a rotation of their own, so bodies leaving (the last one takes the freed
// slot) and a body that stops and starts turning again must leave every spin as in an undisturbed world.
TEST(SwarmPath, TurningBodiesKeepTheirSpinWhileOthersLeave) {
    const Vec3 spin(0.7f, -1.3f, 2.1f);
    struct Spun {
        Quat rotation;
        Vec3 angular;
    };
    // Eight balls, on the swarm's path without their colliders; odd ones turn, each at its own rate. The
    // last two come after the first two go, when `disturbed`, which also stops ball 3 turning and starts it
    // again. What the balls from 2 on end with.
    auto run = [&](bool disturbed) {
        World w(true);
        std::vector<Object*> balls;
        // Every turning body has one Turn, and each Turn names the slot of the body holding it.
        auto checkTurns = [&] {
            const SwarmSolver& swarm = w.eng->physics().swarm();
            size_t turning = 0;
            for (size_t s = 0; s < swarm.size(); ++s)
                if (swarm.motion[s].flags & SwarmSolver::kTurns) ++turning;
            EXPECT_EQ(swarm.turns().size(), turning);
            for (size_t t = 0; t < swarm.turns().size(); ++t) {
                auto s = static_cast<size_t>(swarm.turns()[t].slot);
                ASSERT_LT(s, swarm.size());
                EXPECT_EQ(swarm.motion[s].turn, t);
            }
        };
        auto add = [&] {
            const int i = static_cast<int>(balls.size());
            Object& b = w.Ball({static_cast<float>(i) * 2, 10, 0}, {0, 0, 0}, false);
            balls.push_back(&b);
            w.eng.Frames(1);
            b.GetComponent<SphereCollider>()->SetEnabled(false);
            auto* rb = b.GetComponent<Rigidbody>();
            if (i % 2) rb->SetConstraints(ConstraintsNone);
            rb->SetAngularVelocity(spin * static_cast<float>(i + 1));
            EXPECT_TRUE(w.OnSwarm(b)) << i;
        };
        for (int i = 0; i < 6; ++i) add();
        w.eng.Frames(3);
        if (disturbed) {
            balls[0]->Destroy();  // frozen, in the first slot: the last body moves there
            balls[1]->Destroy();  // turning: the last turning body moves into its place among them
            auto* stopper = balls[3]->GetComponent<Rigidbody>();
            stopper->SetConstraints(FreezeRotation);
            stopper->SetConstraints(ConstraintsNone);
        }
        w.eng.Frames(1);
        checkTurns();
        for (int i = 0; i < 2; ++i) add();  // newcomers take the room the leavers gave back
        w.eng.Frames(4);
        checkTurns();
        std::vector<Spun> out;
        for (size_t i = 2; i < balls.size(); ++i) {
            EXPECT_TRUE(w.OnSwarm(*balls[i])) << i;
            out.push_back({balls[i]->transform.rotation(), balls[i]->GetComponent<Rigidbody>()->angularVelocity()});
        }
        return out;
    };
    const std::vector<Spun> still = run(false), moved = run(true);
    ASSERT_EQ(still.size(), moved.size());
    for (size_t j = 0; j < still.size(); ++j) {
        const size_t i = j + 2;
        if (i % 2) {
            EXPECT_LT(std::abs(still[j].rotation.w), 0.99f) << i << " turned";
        } else {
            EXPECT_FLOAT_EQ(still[j].rotation.w, 1.0f) << i << " cannot turn";
            EXPECT_EQ(moved[j].angular, spin * static_cast<float>(i + 1)) << i << ": frozen, its angular velocity is kept as set";
        }
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(still[j].rotation[k], moved[j].rotation[k], 1e-5f) << i;
        EXPECT_NEAR(glm::length(still[j].angular - moved[j].angular), 0.0f, 1e-5f) << i;
    }
}
