#pragma once
// The physics service over Bullet: one dynamics world per engine, kept in step with the scene.
//
// Each fixed step: transforms that game code, tweens or drags moved are written into physics first
// (continuous moves are swept against triggers), Bullet simulates one step, bodies write their poses
// back, and the trigger-enter and collision-enter events of the step are delivered in a fixed order
// (by the colliders' creation order). An event whose collider was disabled, whose object was destroyed,
// or whose pair was told to ignore each other earlier in the same delivery is dropped.
//
// Two solvers share the step. The swarm (SwarmSolver) takes every body that can only ever meet the
// level: a dynamic body shaped by a sphere collider, with all rotation frozen, on a layer that ignores
// itself and collides with no layer that holds a body Bullet moves. It meets the static colliders and the
// kinematic bodies (LevelGeometry mirrors them) and never another body. Bullet keeps everything else.
// A body moves between the two when a setting, its collider or its layer changes, keeping its motion and
// its touches.
#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PairKeySet.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btSequentialImpulseConstraintSolver;

namespace engine {

class BodyStore;
class LevelGeometry;
class SwarmSolver;

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    static constexpr float kUnlimited = 1e30f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Back to defaults for a new scene: gravity (0, -9.81, 0), every layer colliding with every layer.
    void Reset();

    Vec3 gravity() const { return _gravity; }
    void SetGravity(Vec3 g);
    /// Whether colliders on layers a and b touch (symmetric).
    bool GetLayerCollision(int a, int b) const;
    void SetLayerCollision(int a, int b, bool collide);

    /// Makes two colliders ignore each other (contacts and events) until either is destroyed. Takes effect
    /// at once, also for events of the delivery under way.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool IsIgnoring(const Collider& a, const Collider& b) const;

    /// Makes room for `bodies` more bodies with a collider each, and `ignores` more ignored pairs, so that
    /// a burst of copies joining together grows no list as it fills (the swarm's arrays are grown only
    /// while its path is on). O(ignored pairs) when their set must grow.
    void Reserve(size_t bodies, size_t ignores);

    /// The nearest collider along the ray within maxDistance on the layers of layerMask.
    /// Triggers are hit unless told otherwise. A collider that contains the origin is not hit.
    bool Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::Collide) const;
    /// The same against the level only: static colliders and kinematic bodies, no triggers, nothing that
    /// physics moves (where a shadow lands: on the track, not on the swarm flying over it).
    bool RaycastLevel(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& hit) const;

    /// One fixed step of dt seconds in frame `frame`: sync in, simulate, sync out, deliver events.
    void Step(float dt, long frame);

    /// Colliders taking part now.
    size_t colliderCount() const { return _colliders.size(); }
    size_t bodyCount() const { return _bodies.size(); }
    /// Bodies the swarm solver steps (the rest are Bullet's).
    size_t swarmBodyCount() const;
    /// Whether the swarm solver steps this body (see the eligibility rule above).
    bool OnSwarmPath(const Rigidbody& rb) const;
    /// With the swarm's path off, Bullet steps every body (benchmarks compare the two solvers). Bodies move
    /// over at the next step.
    void SetSwarmPath(bool on);
    /// Bytes held by the swarm solver and its level (not Bullet's): O(bodies + level items).
    size_t swarmMemoryBytes() const;
    btDiscreteDynamicsWorld& bullet() { return *_world; }
    SwarmSolver& swarm() { return *_swarm; }

    // Called by colliders and bodies as they come and go.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderDestroyed(Collider& c);
    /// Rebuilds what physics holds for a collider after its shape or trigger flag changed.
    void RefreshCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    /// Re-reads a body's mass, gravity, drag, constraints and collision-detection settings; moves it to
    /// the other solver when it no longer fits its own (O(1) for the swarm, Bullet's add or remove else).
    void RefreshBody(Rigidbody& rb);

private:
    struct PairFilter;
    struct TouchingPair {
        std::uint64_t key;
        Collider* a;  // the one created first
        Collider* b;
        int manifold;  // index of Bullet's manifold, or -1 for a pair found by a sweep or by the swarm
        const Collider* sphere = nullptr;  // the swarm's side of a swarm pair
        std::uint32_t contactStart = 0, contactCount = 0;  // its contacts in the swarm solver
    };
    /// A new solid pair's contacts as the step left them, with body 0's normals.
    struct PairContacts {
        const Collider* body0 = nullptr;
        std::vector<ContactPoint> contacts;
    };

    static std::uint64_t PairKey(const Collider& a, const Collider& b);
    static std::uint64_t PairKey(int idA, int idB);
    bool Cast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers, bool levelOnly) const;
    std::shared_ptr<btCollisionShape> SharedSphere(float radius, float scale);
    void BuildShape(Collider& c);
    void PlaceBody(Rigidbody& rb);
    void AttachShapeToBody(Rigidbody& rb);
    void RefreshBullet(Rigidbody& rb);
    bool SwarmEligible(const Rigidbody& rb) const;
    void JoinSwarm(Rigidbody& rb, Vec3 velocity, Vec3 angular);
    void RefreshSwarm(Rigidbody& rb);
    void SyncSwarmIn(int slot, long frame);
    void LeaveBulletList(Rigidbody& rb);
    void SweepSwarm(Rigidbody& rb, Vec3 from, Vec3 to);
    void SyncSwarmOut();
    void UpdateBulletLayers();
    void SyncLevel(Collider& c);
    void ApplyFilter(Collider& c);
    void ApplyFlags(Collider& c);
    void SyncIn(long frame, float dt);
    void SyncBodyIn(Rigidbody& rb, long frame);
    void PrepareBody(Rigidbody& rb, long frame, float dt);
    void SweepAgainstTriggers(Rigidbody& rb, const Mat4& from, const Mat4& to);
    void SyncOut(long frame);
    void CollectTouchingPairs();
    void DeliverEvents();
    bool Deliverable(const Collider& a, const Collider& b) const;
    static bool HasCollisionHandler(const Collider& c);
    void DeliverCollision(Collider& receiver, Collider& other, const PairContacts& pc);
    bool PairAllowed(const Collider& a, const Collider& b) const;

    std::unique_ptr<BodyStore> _bodyStore;  // first in, last out: bodies live in it
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<PairFilter> _filter;
    std::map<std::pair<float, float>, std::weak_ptr<btCollisionShape>> _spheres;  // by radius and scale

    Vec3 _gravity{0, -9.81f, 0};
    std::array<std::uint32_t, Layers::kCount> _layerMasks{};
    PairKeySet _ignored;

    std::vector<Collider*> _colliders;  // in world, static or shaping a body
    std::vector<Collider*> _statics;    // in world, static
    std::unique_ptr<LevelGeometry> _level;
    std::unique_ptr<SwarmSolver> _swarm;
    std::vector<std::pair<int, Collider*>> _sweptSwarm;  // triggers found by this step's sweeps of swarm bodies
    std::uint32_t _bulletDynamicLayers = 0;  // layers holding a collider on a body Bullet moves
    bool _bulletBodiesChanged = false;
    bool _recheckPaths = false;
    bool _swarmOn = true;
    std::vector<Rigidbody*> _bodies;    // in world
    std::vector<Rigidbody*> _bullet;    // in world, stepped by Bullet
    std::vector<Rigidbody*> _relayered;  // swarm bodies whose layer changed, during the sync

    std::vector<TouchingPair> _touching;    // this step
    PairKeySet _previous;                   // last step's keys
    PairKeySet _current;                    // this step's, built while finding the new ones
    std::vector<TouchingPair> _swept;       // pairs found by this step's sweeps
    long _frame = 0;
};

}  // namespace engine
