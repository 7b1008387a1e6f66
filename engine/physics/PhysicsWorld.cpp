#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/ReserveMore.h"
#include "engine/physics/BodyStore.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletTuning.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LevelGeometry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SwarmSolver.h"
#include "engine/scene/Object.h"

namespace engine {

namespace {

Collider* ColliderOf(const btCollisionObject* o) { return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr; }

// Contacts count only while the shapes touch: Bullet keeps manifolds with points that have separated,
// and predicted points ahead of a fast body. A body stopped by continuous collision rests at distance 0.
constexpr float kTouchDistance = 1e-3f;
bool Touching(const btPersistentManifold& m) {
    for (int i = 0; i < m.getNumContacts(); ++i)
        if (m.getContactPoint(i).getDistance() < kTouchDistance) return true;
    return false;
}

// The world scale read back from a rotated matrix wobbles in its last bits: only a real change of scale
// rebuilds a shape.
bool ScaleChanged(Vec3 now, Vec3 applied) {
    Vec3 d = glm::abs(now - applied);
    return glm::max(d.x, glm::max(d.y, d.z)) > 1e-4f * glm::max(1.0f, glm::max(glm::abs(applied.x), glm::max(glm::abs(applied.y), glm::abs(applied.z))));
}

// The shape of a body without an enabled collider: it touches nothing (its filter is empty), so one
// shared shape serves every such body.
btCollisionShape& Placeholder() {
    static btSphereShape shape(0.01f);
    return shape;
}

}  // namespace

// Broadphase filter: layers, ignored pairs, and at least one body in every pair (two static colliders never meet).
struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        // Read from the Bullet objects only (the broadphase asks this for every candidate pair).
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!o0->getUserPointer() || !o1->getUserPointer()) return false;
        if (o0->isStaticObject() && o1->isStaticObject()) return false;
        return world->_ignored.empty() || !world->_ignored.Contains(PairKey(o0->getUserIndex(), o1->getUserIndex()));
    }
};

PhysicsWorld::PhysicsWorld()
    : _bodyStore(std::make_unique<BodyStore>()),
      _config(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_config.get())),
      _broadphase(std::make_unique<BatchingBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get())),
      _filter(std::make_unique<PairFilter>()),
      _level(std::make_unique<LevelGeometry>()),
      _swarm(std::make_unique<SwarmSolver>()) {
    _filter->world = this;
    UseSphereBoxContacts(*_dispatcher);
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    Reset();
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders and bodies normally leave with their scene first; anything still here is detached.
    for (Rigidbody* rb : std::vector<Rigidbody*>(_bodies)) RemoveBody(*rb);
    for (Collider* c : std::vector<Collider*>(_colliders)) RemoveCollider(*c);
}

void PhysicsWorld::Reset() {
    SetGravity({0, -9.81f, 0});
    _layerMasks.fill(Layers::kAll);
    _ignored.Clear();
    _previous.Clear();
    for (Collider* c : _colliders) {
        c->_ignoring.clear();
        ApplyFilter(*c);
    }
    for (SwarmSolver::Motion& m : _swarm->motion) m.ignoreCount = 0;
    _recheckPaths = true;
}

bool PhysicsWorld::OnSwarmPath(const Rigidbody& rb) const { return rb._inWorld && rb._swarm >= 0; }

size_t PhysicsWorld::swarmBodyCount() const { return _swarm->size(); }

void PhysicsWorld::SetSwarmPath(bool on) {
    _swarmOn = on;
    _recheckPaths = true;
}

size_t PhysicsWorld::swarmMemoryBytes() const { return _swarm->memoryBytes() + _level->memoryBytes(); }

void PhysicsWorld::SetGravity(Vec3 g) {
    _gravity = g;
    _world->setGravity(ToBt(g));
    for (Rigidbody* rb : _bodies) RefreshBody(*rb);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    assert(a >= 0 && a < Layers::kCount && b >= 0 && b < Layers::kCount);
    return (_layerMasks[static_cast<size_t>(a)] & Layers::Bit(b)) != 0;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    assert(a >= 0 && a < Layers::kCount && b >= 0 && b < Layers::kCount);
    auto set = [&](int x, int y) {
        auto& m = _layerMasks[static_cast<size_t>(x)];
        m = collide ? (m | Layers::Bit(y)) : (m & ~Layers::Bit(y));
    };
    set(a, b);
    set(b, a);
    for (Collider* c : _colliders) ApplyFilter(*c);
    _recheckPaths = true;
}

std::uint64_t PhysicsWorld::PairKey(const Collider& a, const Collider& b) { return PairKey(a.GetInstanceID(), b.GetInstanceID()); }

std::uint64_t PhysicsWorld::PairKey(int idA, int idB) {
    auto x = static_cast<std::uint32_t>(idA), y = static_cast<std::uint32_t>(idB);
    if (x > y) std::swap(x, y);
    return (static_cast<std::uint64_t>(x) << 32) | y;
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    std::uint64_t key = PairKey(a, b);
    Rigidbody* ra = a._body;
    Rigidbody* rb = b._body;
    if (!ignore) {
        _ignored.Erase(key);
        if (ra && ra->_swarm >= 0) _swarm->RemoveIgnore(ra->_swarm, b.GetInstanceID());
        if (rb && rb->_swarm >= 0) _swarm->RemoveIgnore(rb->_swarm, a.GetInstanceID());
        return;
    }
    if (_ignored.Insert(key)) {
        a._ignoring.push_back(b.GetInstanceID());
        b._ignoring.push_back(a.GetInstanceID());
    }
    if (ra && ra->_swarm >= 0) _swarm->AddIgnore(ra->_swarm, b.GetInstanceID());
    if (rb && rb->_swarm >= 0) _swarm->AddIgnore(rb->_swarm, a.GetInstanceID());
    // Drop the pair from the broadphase now so contact response stops at once, not at the next overlap test.
    btCollisionObject* oa = a.collisionObject();
    btCollisionObject* ob = b.collisionObject();
    if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
        _world->getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), _dispatcher.get());
}

void PhysicsWorld::Reserve(size_t bodies, size_t ignores) {
    ReserveMore(_bodies, bodies);
    ReserveMore(_colliders, bodies);
    if (_swarmOn) _swarm->Reserve(bodies);
    _ignored.Reserve(ignores);
}

bool PhysicsWorld::IsIgnoring(const Collider& a, const Collider& b) const { return _ignored.Contains(PairKey(a, b)); }

void PhysicsWorld::ColliderDestroyed(Collider& c) {
    // Forget every ignore that names it; ids are never reused, so this only keeps the set small. Each
    // collider lists its own, so a clone's death costs its few ignores, not a walk over everyone's.
    for (int other : c._ignoring) _ignored.Erase(PairKey(c.GetInstanceID(), other));
    c._ignoring.clear();
}

// ---- registration ----------------------------------------------------------------------------------

std::shared_ptr<btCollisionShape> PhysicsWorld::SharedSphere(float radius, float scale) {
    auto key = std::make_pair(radius, scale);
    if (auto it = _spheres.find(key); it != _spheres.end())
        if (auto shape = it->second.lock()) return shape;
    if (_spheres.size() > 64) std::erase_if(_spheres, [](const auto& e) { return e.second.expired(); });
    auto shape = std::make_shared<btSphereShape>(radius);
    shape->setLocalScaling(btVector3(scale, scale, scale));
    _spheres[key] = shape;
    return shape;
}

void PhysicsWorld::BuildShape(Collider& c) {
    if (!c._bullet) c._bullet = std::make_unique<Collider::BulletPart>();
    Collider::BulletPart& b = *c._bullet;
    b.wrapper.reset();
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c); sphere && c._center == Vec3(0)) {
        // Thousands of projectiles share one sphere: one shape read stays in the cache for all of them.
        c._appliedScale = c.transform().lossyScale();
        Vec3 s = glm::abs(c._appliedScale);
        b.shape = SharedSphere(std::abs(sphere->radius()), std::max({s.x, s.y, s.z}));
        return;
    }
    b.shape = c.CreateShape();
    if (c._center != Vec3(0)) {
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c._center)), b.shape.get());
        b.wrapper = std::move(compound);
    }
    c._appliedScale = c.transform().lossyScale();
    btCollisionShape* outer = b.outer();
    Vec3 s = c._appliedScale;
    if (outer->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        float m = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        s = Vec3(m);
    }
    outer->setLocalScaling(ToBt(glm::abs(s)));
}

void PhysicsWorld::ApplyFilter(Collider& c) {
    btCollisionObject* o = c.collisionObject();
    if (!o || !o->getBroadphaseHandle()) return;
    int layer = c.gameObject().layer();
    c._appliedLayer = static_cast<std::int8_t>(layer);
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    proxy->m_collisionFilterGroup = static_cast<int>(Layers::Bit(layer));
    proxy->m_collisionFilterMask = static_cast<int>(_layerMasks[static_cast<size_t>(layer)]);
    // Existing pairs may no longer pass the filter.
    _world->getPairCache()->cleanProxyFromPairs(proxy, _dispatcher.get());
}

void PhysicsWorld::ApplyFlags(Collider& c) {
    btCollisionObject* o = c._bullet->object;
    int flags = o->getCollisionFlags();
    if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setFriction(c._friction);
    o->setRestitution(c._bounciness);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._inWorld) return;
    Rigidbody* rb = c.gameObject().GetComponent<Rigidbody>();
    if (rb && !rb->enabled()) rb = nullptr;
    if (rb && rb->_collider && rb->_collider != &c) {
        Log::Warning("object \"" + c.gameObject().name() + "\": a Rigidbody takes one collider; the extra one is static");
        rb = nullptr;
    }
    c._inWorld = true;
    c._slot = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    if (rb) {
        // The body decides which solver takes it; Bullet's shape is built only when Bullet does.
        c._body = rb;
        rb->_collider = &c;
        c._appliedScale = c.transform().lossyScale();
        if (rb->_inWorld) PlaceBody(*rb);
        else AddBody(*rb);
        return;
    }
    BuildShape(c);
    c._body = nullptr;
    Collider::BulletPart& b = *c._bullet;
    b.staticSlot = static_cast<int>(_statics.size());
    _statics.push_back(&c);
    b.staticObject = std::make_unique<btCollisionObject>();
    b.object = b.staticObject.get();
    b.staticObject->setUserPointer(&c);
    b.staticObject->setUserIndex(c.GetInstanceID());
    b.staticObject->setCollisionShape(b.outer());
    b.staticObject->setWorldTransform(ToBt(c.transform().position(), c.transform().rotation()));
    b.staticObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ApplyFlags(c);
    int layer = c.gameObject().layer();
    c._appliedLayer = static_cast<std::int8_t>(layer);
    _world->addCollisionObject(b.staticObject.get(), static_cast<int>(Layers::Bit(layer)),
                               static_cast<int>(_layerMasks[static_cast<size_t>(layer)]));
    _level->Sync(c);
    c.transform().ClearMovedSinceSync();
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!c._inWorld) return;
    // Swap-remove from the list, keeping slots right.
    auto slot = static_cast<size_t>(c._slot);
    _colliders[slot] = _colliders.back();
    _colliders[slot]->_slot = static_cast<int>(slot);
    _colliders.pop_back();
    c._slot = -1;
    c._inWorld = false;
    _level->Remove(c);
    if (Rigidbody* rb = c._body) {
        rb->_collider = nullptr;
        c._body = nullptr;
        if (rb->_swarm >= 0) {
            // The body goes on touching nothing; switched on again, what it is inside is a new entry.
            _swarm->motion[static_cast<size_t>(rb->_swarm)].flags &= static_cast<std::uint8_t>(~SwarmSolver::kShaped);
            _swarm->ForgetTouches(rb->_swarm);
        } else if (rb->_inWorld && rb->_rb) {
            _bulletBodiesChanged = true;
            // The body goes on without contacts. It stays in Bullet: taking a body out and back in is a
            // linear search there, and a killed projectile is destroyed at the end of the frame anyway.
            btRigidBody* body = rb->_rb;
            body->setUserPointer(nullptr);
            body->setUserIndex(-1);
            body->setCollisionShape(&Placeholder());
            if (btBroadphaseProxy* proxy = body->getBroadphaseHandle()) {
                proxy->m_collisionFilterGroup = 0;
                proxy->m_collisionFilterMask = 0;
                _world->getPairCache()->cleanProxyFromPairs(proxy, _dispatcher.get());
            }
        }
    } else if (c._bullet && c._bullet->staticObject) {
        _world->removeCollisionObject(c._bullet->staticObject.get());
        auto at = static_cast<size_t>(c._bullet->staticSlot);
        _statics[at] = _statics.back();
        _statics[at]->_bullet->staticSlot = static_cast<int>(at);
        _statics.pop_back();
    }
    c._bullet.reset();
}

void PhysicsWorld::RefreshCollider(Collider& c) {
    if (!c._inWorld) return;
    // A rebuilt collider is still inside what it was inside: a swarm body keeps its touches (Bullet's
    // keep theirs in the last step's pairs).
    Rigidbody* rb = c._body;
    std::vector<int> touches;
    if (rb && rb->_swarm >= 0) touches = _swarm->Touches(rb->_swarm);
    RemoveCollider(c);
    AddCollider(c);
    if (!touches.empty() && rb->_swarm >= 0 && rb->_collider == &c) _swarm->SetTouches(rb->_swarm, touches);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb._inWorld) return;
    rb._world = this;
    rb._inWorld = true;
    rb._slot = static_cast<int>(_bodies.size());
    _bodies.push_back(&rb);
    // The collider on this object becomes the body's shape: one already in the world as a static one, or
    // one about to join (its own enable handler comes later in the same activation). Taking it now places
    // the body once; removing a body from Bullet again is a linear search there.
    if (!rb._collider)
        if (auto* c = rb.gameObject().GetComponent<Collider>(); c && c->isActiveAndEnabled() && !c->_body) {
            if (c->_inWorld) RemoveCollider(*c);
            rb._collider = nullptr;
            AddCollider(*c);  // attaches and places the body
            rb.transform().ClearMovedSinceSync();
            return;
        }
    PlaceBody(rb);
    rb.transform().ClearMovedSinceSync();
}

bool PhysicsWorld::SwarmEligible(const Rigidbody& rb) const {
    if (!_swarmOn) return false;
    if (rb._isKinematic) return false;
    const Collider* c = rb._collider;
    if (!c) return rb._swarm >= 0;  // touching nothing, it stays where it is
    if ((rb._constraints.flags & FreezeRotation) != FreezeRotation) return false;
    if (!ComponentCast<SphereCollider>(c)) return false;
    int layer = rb.gameObject().layer();
    std::uint32_t mask = _layerMasks[static_cast<size_t>(layer)];
    return !(mask & Layers::Bit(layer)) && !(mask & _bulletDynamicLayers);
}

void PhysicsWorld::PlaceBody(Rigidbody& rb) {
    Collider* c = rb._collider;
    if (SwarmEligible(rb)) {
        if (rb._swarm >= 0) {
            RefreshSwarm(rb);
            return;
        }
        Vec3 v(0), w(0);
        std::vector<int> touches;
        if (btRigidBody* body = rb._rb) {
            // From Bullet: its motion, its touches of the last step, and out of Bullet.
            v = FromBt(body->getLinearVelocity());
            w = FromBt(body->getAngularVelocity());
            // By the pairs' keys alone: the other collider of a pair may have gone since the step.
            if (c) {
                auto id = static_cast<std::uint32_t>(c->GetInstanceID());
                for (const TouchingPair& p : _touching) {
                    auto hi = static_cast<std::uint32_t>(p.key >> 32), lo = static_cast<std::uint32_t>(p.key);
                    if (hi == id || lo == id) touches.push_back(static_cast<int>(hi == id ? lo : hi));
                }
            }
            if (body->isInWorld()) _world->removeRigidBody(body);
            _bodyStore->Release(body);
            rb._rb = nullptr;
            LeaveBulletList(rb);
            if (c) c->_bullet.reset();
        }
        JoinSwarm(rb, v, w);
        if (!touches.empty()) _swarm->SetTouches(rb._swarm, touches);
        return;
    }
    Vec3 v(0), w(0);
    if (rb._swarm >= 0) {
        // From the swarm: its motion, and its touches become Bullet's last-step pairs.
        auto s = static_cast<size_t>(rb._swarm);
        v = _swarm->velocity[s];
        w = _swarm->link[s].angular;
        if (c)
            for (int id : _swarm->Touches(rb._swarm)) _previous.Insert(PairKey(c->GetInstanceID(), id));
        _swarm->Remove(rb._swarm);
    }
    if (!rb._rb) {
        btRigidBody::btRigidBodyConstructionInfo info(rb._mass, nullptr, &Placeholder());
        rb._rb = _bodyStore->Make(info);
        rb._rb->setWorldTransform(ToBt(rb.transform().position(), rb.transform().rotation()));
        rb._rb->setInterpolationWorldTransform(rb._rb->getWorldTransform());
        rb._rb->setLinearVelocity(ToBt(v));
        rb._rb->setAngularVelocity(ToBt(w));
        rb._bulletSlot = static_cast<int>(_bullet.size());
        _bullet.push_back(&rb);
    }
    if (c && !(c->_bullet && c->_bullet->shape)) BuildShape(*c);
    AttachShapeToBody(rb);
}

void PhysicsWorld::LeaveBulletList(Rigidbody& rb) {
    auto at = static_cast<size_t>(rb._bulletSlot);
    _bullet[at] = _bullet.back();
    _bullet[at]->_bulletSlot = static_cast<int>(at);
    _bullet.pop_back();
    rb._bulletSlot = -1;
    _bulletBodiesChanged = true;
}

void PhysicsWorld::JoinSwarm(Rigidbody& rb, Vec3 velocity, Vec3 angular) {
    int slot = _swarm->Add(rb);
    auto s = static_cast<size_t>(slot);
    _swarm->position[s] = rb.transform().position();
    _swarm->velocity[s] = velocity;
    _swarm->link[s].angular = angular;
    _swarm->link[s].drivenFrame = rb._drivenFrame;  // both as Rigidbody::FrameBits keeps it
    RefreshSwarm(rb);
    if (Collider* c = rb._collider)
        for (int other : c->_ignoring)
            if (_ignored.Contains(PairKey(c->GetInstanceID(), other))) _swarm->AddIgnore(slot, other);
}

void PhysicsWorld::RefreshSwarm(Rigidbody& rb) {
    auto s = static_cast<size_t>(rb._swarm);
    SwarmSolver::Motion& m = _swarm->motion[s];
    std::uint32_t f = rb._constraints.flags;
    m.axes = static_cast<std::uint8_t>((f & FreezePositionX ? 0 : 1) | (f & FreezePositionY ? 0 : 2) | (f & FreezePositionZ ? 0 : 4));
    m.drag = rb._drag;
    int layer = rb.gameObject().layer();
    m.layer = static_cast<std::uint8_t>(layer);
    std::uint8_t flags = m.flags & SwarmSolver::kDriven;
    if (rb._useGravity) flags |= SwarmSolver::kGravity;
    if (rb._collisionDetection == CollisionDetection::Continuous) flags |= SwarmSolver::kContinuous;
    Collider* c = rb._collider;
    if (c) {
        if (c->_isTrigger) flags |= SwarmSolver::kTrigger;
        flags |= SwarmSolver::kShaped;
        m.friction = c->_friction;
        m.bounciness = c->_bounciness;
        c->_appliedLayer = static_cast<std::int8_t>(layer);
        if (c->_bullet) c->_bullet->object = nullptr;
        Transform& t = rb.transform();
        c->_appliedScale = t.lossyScale();
        Vec3 scale = glm::abs(c->_appliedScale);
        _swarm->radius[s] = std::abs(static_cast<const SphereCollider*>(c)->radius()) * std::max({scale.x, scale.y, scale.z});
        _swarm->offset[s] = t.rotation() * (c->_center * scale);
    }
    m.flags = flags;
    // Only a body that can turn keeps a rotation and its factors; one that cannot keeps its transform's.
    if ((f & FreezeRotation) == FreezeRotation) {
        _swarm->StopTurning(rb._swarm);
    } else {
        SwarmSolver::Turn& k = _swarm->StartTurning(rb._swarm, rb.transform().rotation());
        k.angularFactor = Vec3(f & FreezeRotationX ? 0 : 1, f & FreezeRotationY ? 0 : 1, f & FreezeRotationZ ? 0 : 1);
        k.angularDrag = rb._angularDrag;
    }
}

void PhysicsWorld::AttachShapeToBody(Rigidbody& rb) {
    btRigidBody* body = rb._rb;
    if (body->isInWorld()) _world->removeRigidBody(body);
    Collider* c = rb._collider;
    btCollisionShape* shape = c ? c->_bullet->outer() : &Placeholder();
    body->setCollisionShape(shape);
    body->setUserPointer(c);
    body->setUserIndex(c ? c->GetInstanceID() : -1);
    if (c) {
        c->_bullet->object = body;
        ApplyFlags(*c);
    }
    RefreshBullet(rb);
    int layer = rb.gameObject().layer();
    if (c) {
        c->_appliedLayer = static_cast<std::int8_t>(layer);
        _world->addRigidBody(body, static_cast<int>(Layers::Bit(layer)), static_cast<int>(_layerMasks[static_cast<size_t>(layer)]));
    } else {
        _world->addRigidBody(body, 0, 0);  // moves, touches nothing
    }
    if (c) SyncLevel(*c);
    _bulletBodiesChanged = true;
}

// A kinematic body's collider is part of the level the swarm meets; a dynamic one's is not.
void PhysicsWorld::SyncLevel(Collider& c) {
    Rigidbody* rb = c._body;
    if (!rb || (rb->_isKinematic && rb->_rb)) _level->Sync(c);
    else _level->Remove(c);
}

void PhysicsWorld::RefreshBody(Rigidbody& rb) {
    if (!rb._inWorld) return;
    if (SwarmEligible(rb) != (rb._swarm >= 0)) {
        PlaceBody(rb);
        return;
    }
    if (rb._swarm >= 0) {
        RefreshSwarm(rb);
        return;
    }
    RefreshBullet(rb);
    if (rb._collider) SyncLevel(*rb._collider);
    _bulletBodiesChanged = true;
}

void PhysicsWorld::RefreshBullet(Rigidbody& rb) {
    btRigidBody* body = rb._rb;
    if (!body) return;
    btCollisionShape* shape = body->getCollisionShape();
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb._isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        if (rb._mass > 0 && rb._collider) shape->calculateLocalInertia(rb._mass, inertia);
        body->setMassProps(std::max(rb._mass, 1e-6f), inertia);
        body->updateInertiaTensor();
    }
    body->setCollisionFlags(flags);
    if (rb._useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(_gravity));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    // Drag is applied by the world each step (see Step), so Bullet's own damping stays off.
    body->setDamping(0, 0);
    std::uint32_t k = rb._constraints.flags;
    body->setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
    body->setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
    TuneBody(*body);
    if (rb._collisionDetection == CollisionDetection::Continuous && rb._collider) {
        btVector3 c;
        btScalar r;
        shape->getBoundingSphere(c, r);
        body->setCcdMotionThreshold(r * 0.5f);
        body->setCcdSweptSphereRadius(r * 0.8f);
    } else {
        body->setCcdMotionThreshold(0);
    }
    body->activate(true);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (!rb._inWorld) return;
    Collider* c = rb._collider;
    if (c) RemoveCollider(*c);  // detaches it from the body
    if (rb._swarm >= 0) {
        _swarm->Remove(rb._swarm);
    } else if (rb._rb) {
        _world->removeRigidBody(rb._rb);
        _bodyStore->Release(rb._rb);
        rb._rb = nullptr;
        LeaveBulletList(rb);
    }
    auto slot = static_cast<size_t>(rb._slot);
    _bodies[slot] = _bodies.back();
    _bodies[slot]->_slot = static_cast<int>(slot);
    _bodies.pop_back();
    rb._slot = -1;
    rb._inWorld = false;
    // Without its body the collider stays in physics as a static one.
    if (c && c->isActiveAndEnabled() && !c->gameObject().destroyed()) AddCollider(*c);
}

// ---- the step --------------------------------------------------------------------------------------

// Collects every trigger a convex shape passes on a straight move, for bodies moved by tweens.
namespace {
struct AllTriggersSweep : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    std::vector<const btCollisionObject*> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return ConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        if (std::find(hits.begin(), hits.end(), r.m_hitCollisionObject) == hits.end()) hits.push_back(r.m_hitCollisionObject);
        return 1;  // keep looking: we want every trigger on the way, not the nearest
    }
};
}  // namespace

void PhysicsWorld::UpdateBulletLayers() {
    _bulletBodiesChanged = false;
    std::uint32_t layers = 0;
    for (Rigidbody* rb : _bullet)
        if (!rb->_isKinematic && rb->_collider) layers |= Layers::Bit(rb->gameObject().layer());
    if (layers != _bulletDynamicLayers) _recheckPaths = true;
    _bulletDynamicLayers = layers;
}

void PhysicsWorld::SyncIn(long frame, float dt) {
    for (Collider* c : _statics) {
        Transform& t = c->transform();
        if (c->_appliedLayer != c->gameObject().layer()) {
            ApplyFilter(*c);
            _level->Sync(*c);
        }
        if (!t.movedSinceSync()) continue;
        btCollisionObject* o = c->_bullet->staticObject.get();
        if (ScaleChanged(t.lossyScale(), c->_appliedScale)) {
            BuildShape(*c);
            o->setCollisionShape(c->_bullet->outer());
        }
        o->setWorldTransform(ToBt(t.position(), t.rotation()));
        _world->updateSingleAabb(o);
        _level->Sync(*c);
        t.ClearMovedSinceSync();
    }
    if (_bulletBodiesChanged) UpdateBulletLayers();
    if (_recheckPaths) {
        _recheckPaths = false;
        for (Rigidbody* rb : _bodies)
            if (SwarmEligible(*rb) != (rb->_swarm >= 0)) PlaceBody(*rb);
    }
    // The swarm: a new layer may change a body's solver, so those wait for the end of the pass.
    _relayered.clear();
    for (size_t s = 0; s < _swarm->size(); ++s) {
        SwarmSolver::Link& k = _swarm->link[s];
        if (k.object->layer() != _swarm->motion[s].layer) _relayered.push_back(k.body);
        SyncSwarmIn(static_cast<int>(s), frame);
    }
    // Bullet's bodies: written transforms in, then what the step needs of each.
    for (size_t i = 0; i < _bullet.size(); ++i) {
        Rigidbody* rb = _bullet[i];
        if (Collider* c = rb->_collider; c && c->_appliedLayer != rb->gameObject().layer()) {
            ApplyFilter(*c);
            RefreshBody(*rb);  // a new layer may change the solver
            if (rb->_swarm >= 0) {
                --i;  // it left this list: the body now at i is yet to be seen
                continue;
            }
        }
        if (rb->transform().movedSinceSync()) SyncBodyIn(*rb, frame);
        PrepareBody(*rb, frame, dt);
    }
    for (Rigidbody* rb : _relayered) {
        if (Collider* c = rb->_collider) c->_appliedLayer = static_cast<std::int8_t>(rb->gameObject().layer());
        RefreshBody(*rb);
        if (rb->_rb) PrepareBody(*rb, frame, dt);  // it went to Bullet, placed where the sync left it
    }
}

void PhysicsWorld::SyncSwarmIn(int slot, long frame) {
    auto s = static_cast<size_t>(slot);
    SwarmSolver::Motion& m = _swarm->motion[s];
    SwarmSolver::Link& k = _swarm->link[s];
    m.flags &= static_cast<std::uint8_t>(~SwarmSolver::kDriven);
    Transform& t = k.object->transform;
    if (t.movedSinceSync()) {
        Rigidbody& rb = *k.body;
        Collider* c = rb._collider;
        Vec3 p = t.position();
        Quat q = t.rotation();
        Vec3 offset = _swarm->offset[s];
        if (c) {
            Vec3 scale = t.lossyScale();
            if (ScaleChanged(scale, c->_appliedScale)) {
                // A sphere's new size is one number: no shape to rebuild, and its touches stay.
                c->_appliedScale = scale;
                Vec3 a = glm::abs(scale);
                _swarm->radius[s] = std::abs(static_cast<const SphereCollider*>(c)->radius()) * std::max({a.x, a.y, a.z});
            }
            offset = q * (c->_center * glm::abs(c->_appliedScale));
        }
        if (t.sweepOnSync()) {
            rb._drivenFrame = Rigidbody::FrameBits(frame);
            k.drivenFrame = Rigidbody::FrameBits(frame);
            if (c) SweepSwarm(rb, _swarm->position[s] + _swarm->offset[s], p + offset);
        }
        _swarm->position[s] = p;
        _swarm->offset[s] = offset;
        if (m.flags & SwarmSolver::kTurns) _swarm->turn(slot).rotation = q;
        t.ClearMovedSinceSync();
    }
    // Placed by a tween this frame: physics neither moves it nor changes its velocity.
    if (k.drivenFrame == Rigidbody::FrameBits(frame)) m.flags |= SwarmSolver::kDriven;
}

void PhysicsWorld::SweepSwarm(Rigidbody& rb, Vec3 from, Vec3 to) {
    if (glm::length(to - from) < 1e-6f) return;
    Collider& c = *rb._collider;
    btSphereShape sphere(_swarm->radius[static_cast<size_t>(rb._swarm)]);
    AllTriggersSweep cb;
    int layer = c.gameObject().layer();
    cb.m_collisionFilterGroup = static_cast<int>(Layers::Bit(layer));
    cb.m_collisionFilterMask = static_cast<int>(_layerMasks[static_cast<size_t>(layer)]);
    _world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), ToBt(from)),
                            btTransform(btQuaternion::getIdentity(), ToBt(to)), cb);
    for (const btCollisionObject* o : cb.hits) {
        Collider* other = ColliderOf(o);
        if (!other || !PairAllowed(c, *other)) continue;
        _sweptSwarm.emplace_back(rb._swarm, other);
    }
}

void PhysicsWorld::SyncBodyIn(Rigidbody& rb, long frame) {
    Transform& t = rb.transform();
    btRigidBody* body = rb._rb;
    btTransform target = ToBt(t.position(), t.rotation());
    if (t.sweepOnSync()) {
        rb._drivenFrame = Rigidbody::FrameBits(frame);
        if (rb._collider) {
            Mat4 from, to;
            body->getWorldTransform().getOpenGLMatrix(&from[0][0]);
            target.getOpenGLMatrix(&to[0][0]);
            SweepAgainstTriggers(rb, from, to);
        }
    }
    Collider* c = rb._collider;
    if (c && ScaleChanged(t.lossyScale(), c->_appliedScale)) RefreshCollider(*c);
    // A written transform teleports the body and keeps its velocity.
    body->setWorldTransform(target);
    body->setInterpolationWorldTransform(target);
    body->activate(true);
    _world->updateSingleAabb(body);
    if (rb._isKinematic && rb._collider) _level->Sync(*rb._collider);
    t.ClearMovedSinceSync();
}

void PhysicsWorld::PrepareBody(Rigidbody& rb, long frame, float dt) {
    btRigidBody* body = rb._rb;
    if (rb.DrivenIn(frame)) rb._drivenVelocity = FromBt(body->getLinearVelocity());
    if (rb._constraints.flags) {
        // Frozen axes hold still whatever velocity code gave them.
        body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
        body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
    }
    if (rb._drag > 0) body->setLinearVelocity(body->getLinearVelocity() * std::max(0.0f, 1.0f - rb._drag * dt));
    if (rb._angularDrag > 0) body->setAngularVelocity(body->getAngularVelocity() * std::max(0.0f, 1.0f - rb._angularDrag * dt));
}



void PhysicsWorld::SweepAgainstTriggers(Rigidbody& rb, const Mat4& from, const Mat4& to) {
    Collider& c = *rb._collider;
    if (glm::length(Vec3(to[3]) - Vec3(from[3])) < 1e-6f) return;
    const Collider::BulletPart& b = *c._bullet;
    if (!b.shape->isConvex()) return;
    auto* convex = static_cast<btConvexShape*>(b.shape.get());
    btTransform f, t;
    f.setFromOpenGLMatrix(&from[0][0]);
    t.setFromOpenGLMatrix(&to[0][0]);
    btTransform offset(btQuaternion::getIdentity(), ToBt(c._center * c._appliedScale));
    // The inner shape carries no scale of its own when wrapped; sweep it as scaled.
    btVector3 savedScaling = convex->getLocalScaling();
    if (b.wrapper) convex->setLocalScaling(b.wrapper->getLocalScaling());
    AllTriggersSweep cb;
    cb.self = rb._rb;
    cb.m_collisionFilterGroup = static_cast<int>(Layers::Bit(c.gameObject().layer()));
    cb.m_collisionFilterMask = static_cast<int>(_layerMasks[static_cast<size_t>(c.gameObject().layer())]);
    _world->convexSweepTest(convex, f * offset, t * offset, cb);
    if (b.wrapper) convex->setLocalScaling(savedScaling);
    for (const btCollisionObject* o : cb.hits) {
        Collider* other = ColliderOf(o);
        if (!other || !PairAllowed(c, *other)) continue;
        Collider* a = &c;
        Collider* b = other;
        if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
        _swept.push_back({PairKey(*a, *b), a, b, -1});
    }
}

bool PhysicsWorld::PairAllowed(const Collider& a, const Collider& b) const {
    int la = a.gameObject().layer(), lb = b.gameObject().layer();
    if (!(_layerMasks[static_cast<size_t>(la)] & Layers::Bit(lb))) return false;
    return !IsIgnoring(a, b);
}

void PhysicsWorld::SyncSwarmOut() {
    SwarmSolver& w = *_swarm;
    for (size_t s = 0; s < w.size(); ++s) {
        const std::uint8_t flags = w.motion[s].flags;
        if (flags & SwarmSolver::kDriven) continue;  // placed by a tween
        Transform& t = w.link[s].object->transform;
        if (flags & SwarmSolver::kTurns) t.SetPositionAndRotation(w.position[s], w.turn(static_cast<int>(s)).rotation);
        else t.SetPosition(w.position[s]);
        t.ClearMovedSinceSync();
    }
}

void PhysicsWorld::SyncOut(long frame) {
    for (Rigidbody* rb : _bullet) {
        btRigidBody* body = rb->_rb;
        if (rb->_isKinematic || !body->isActive()) continue;
        Transform& t = rb->transform();
        if (rb->DrivenIn(frame)) {
            // Placed by a tween: physics neither moves it nor lets gravity build up velocity.
            body->setWorldTransform(ToBt(t.position(), t.rotation()));
            body->setInterpolationWorldTransform(body->getWorldTransform());
            body->setLinearVelocity(ToBt(rb->_drivenVelocity));
            continue;
        }
        const btTransform& w = body->getWorldTransform();
        // A body that cannot turn keeps the rotation it was given, so only its position comes back.
        if ((rb->_constraints.flags & FreezeRotation) == FreezeRotation) t.SetPosition(FromBt(w.getOrigin()));
        else t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
        t.ClearMovedSinceSync();
    }
}

void PhysicsWorld::CollectTouchingPairs() {
    _touching.clear();
    int n = _dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        if (!Touching(*m)) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        Collider* a = ColliderOf(o0);
        Collider* b = ColliderOf(o1);
        if (!a || !b) continue;
        // Ids from the Bullet objects (set with their colliders): no collider is read for a pair that persists.
        int ia = o0->getUserIndex(), ib = o1->getUserIndex();
        if (ia > ib) {
            std::swap(a, b);
            std::swap(ia, ib);
        }
        _touching.push_back({PairKey(ia, ib), a, b, i});
    }
    _touching.insert(_touching.end(), _swept.begin(), _swept.end());
    _swept.clear();
}

bool PhysicsWorld::Deliverable(const Collider& a, const Collider& b) const {
    return a._inWorld && b._inWorld && !a.gameObject().destroyed() && !b.gameObject().destroyed() && !IsIgnoring(a, b);
}

bool PhysicsWorld::HasCollisionHandler(const Collider& c) {
    const auto& comps = c.gameObject().components();
    return std::any_of(comps.begin(), comps.end(), [](const auto& comp) { return (comp->hooks() & HookCollisionEnter) != 0; });
}

void PhysicsWorld::DeliverCollision(Collider& receiver, Collider& other, const PairContacts& pc) {
    Collision col;
    col.collider = &other;
    col.gameObject = &other.gameObject();
    col.rigidbody = other._body;
    Vec3 vr = receiver._body ? receiver._body->velocity() : Vec3(0);
    Vec3 vo = other._body ? other._body->velocity() : Vec3(0);
    col.relativeVelocity = vo - vr;
    // The contacts hold body 0's normals: the other side sees them turned round.
    col.contacts = pc.contacts;
    if (pc.body0 != &receiver)
        for (ContactPoint& p : col.contacts) p.normal = -p.normal;
    const auto& comps = receiver.gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* comp = comps[i].get();
        if ((comp->hooks() & HookCollisionEnter) && comp->ReadyForEvents()) comp->OnCollisionEnter(col);
        if (!Deliverable(receiver, other)) return;
    }
}

void PhysicsWorld::DeliverEvents() {
    // New pairs are those not touching last step, delivered in key order (collider creation order); a
    // pair found both by a manifold and by a sweep is told once, with the manifold's contacts.
    std::vector<TouchingPair> entered;
    _current.Clear();
    for (const TouchingPair& p : _touching) {
        _current.Insert(p.key);
        if (!_previous.Contains(p.key)) entered.push_back(p);
    }
    std::swap(_previous, _current);
    for (const SwarmEntry& e : _swarm->entered()) {
        Collider* a = e.self;
        Collider* b = e.other;
        if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
        entered.push_back({PairKey(*a, *b), a, b, -1, e.self, e.contactStart, e.contactCount});
    }
    std::sort(entered.begin(), entered.end(), [](const TouchingPair& x, const TouchingPair& y) {
        return x.key != y.key ? x.key < y.key : x.manifold > y.manifold;
    });
    entered.erase(std::unique(entered.begin(), entered.end(),
                              [](const TouchingPair& x, const TouchingPair& y) { return x.key == y.key; }),
                  entered.end());

    // A handler may take a collider out (a kill), which releases its manifolds and moves others to new
    // indices; so every new pair's contacts are read before the first handler runs. Most receivers (a
    // floor, a projectile) have no handler: a pair with none on either side needs no contacts.
    std::vector<PairContacts> contacts(entered.size());
    for (size_t k = 0; k < entered.size(); ++k) {
        const TouchingPair& p = entered[k];
        if (p.a->_isTrigger || p.b->_isTrigger) continue;
        if (!HasCollisionHandler(*p.a) && !HasCollisionHandler(*p.b)) continue;
        if (p.sphere) {
            // The swarm's normals point from the level towards the sphere, its body 0.
            contacts[k].body0 = p.sphere;
            const auto& swarmContacts = _swarm->contacts();
            for (std::uint32_t i = p.contactStart; i < p.contactStart + p.contactCount; ++i)
                contacts[k].contacts.push_back({swarmContacts[i].point, swarmContacts[i].normal, swarmContacts[i].separation});
            continue;
        }
        if (p.manifold < 0) continue;
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(p.manifold);
        contacts[k].body0 = ColliderOf(m->getBody0());
        for (int i = 0; i < m->getNumContacts(); ++i) {
            const btManifoldPoint& cp = m->getContactPoint(i);
            if (cp.getDistance() >= kTouchDistance) continue;
            // Bullet's normal points from body 1 towards body 0.
            contacts[k].contacts.push_back({(FromBt(cp.getPositionWorldOnA()) + FromBt(cp.getPositionWorldOnB())) * 0.5f,
                                            FromBt(cp.m_normalWorldOnB), cp.getDistance()});
        }
    }

    for (size_t k = 0; k < entered.size(); ++k) {
        const TouchingPair& p = entered[k];
        Collider* sides[2] = {p.a, p.b};
        bool trigger = p.a->_isTrigger || p.b->_isTrigger;
        for (int s = 0; s < 2; ++s) {
            Collider& self = *sides[s];
            Collider& other = *sides[1 - s];
            if (!Deliverable(self, other)) break;
            if (trigger) {
                const auto& comps = self.gameObject().components();
                for (size_t i = 0; i < comps.size() && Deliverable(self, other); ++i) {
                    Component* comp = comps[i].get();
                    if ((comp->hooks() & HookTriggerEnter) && comp->ReadyForEvents()) comp->OnTriggerEnter(other);
                }
            } else {
                if (HasCollisionHandler(self)) DeliverCollision(self, other, contacts[k]);
            }
        }
    }
}

void PhysicsWorld::Step(float dt, long frame) {
    _frame = frame;
    SyncIn(frame, dt);
    _world->stepSimulation(dt, 0);
    _level->Prepare();
    std::stable_sort(_sweptSwarm.begin(), _sweptSwarm.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    SwarmSolver::StepInput in;
    in.dt = dt;
    in.gravity = _gravity;
    in.masks = &_layerMasks;
    in.ignored = &_ignored;
    in.swept = &_sweptSwarm;
    _swarm->Step(in, *_level);
    _sweptSwarm.clear();
    SyncOut(frame);
    SyncSwarmOut();
    CollectTouchingPairs();
    DeliverEvents();
}

// ---- queries ---------------------------------------------------------------------------------------

namespace {
struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    std::uint32_t mask;
    bool hitTriggers;
    bool levelOnly = false;
    NearestRay(const btVector3& from, const btVector3& to, std::uint32_t m, bool triggers)
        : ClosestRayResultCallback(from, to), mask(m), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Moving bodies out first, from the Bullet object alone: a swarm puts thousands along the ray.
        if (levelOnly && !o->isStaticOrKinematicObject()) return false;
        const Collider* c = ColliderOf(o);
        if (!c) return false;
        if (!(mask & Layers::Bit(c->gameObject().layer()))) return false;
        return hitTriggers || !c->isTrigger();
    }
};
}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& hit,
                           QueryTriggers triggers) const {
    return Cast(ray, maxDistance, layerMask, hit, triggers == QueryTriggers::Collide, false);
}

bool PhysicsWorld::RaycastLevel(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& hit) const {
    return Cast(ray, maxDistance, layerMask, hit, false, true);
}

bool PhysicsWorld::Cast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers,
                        bool levelOnly) const {
    Vec3 dir = glm::length(ray.direction) > 0 ? glm::normalize(ray.direction) : Vec3(0, 0, 1);
    // Bullet needs an end point: "unlimited" reaches far past any level.
    float length = std::min(maxDistance, 1e5f);
    if (!(length > 0)) return false;
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
    NearestRay cb(from, to, layerMask, hitTriggers);
    cb.levelOnly = levelOnly;
    _world->rayTest(from, to, cb);
    // The swarm's spheres move under physics: a level-only cast passes through them.
    int slot = -1;
    float distance = 0;
    float reach = cb.hasHit() ? cb.m_closestHitFraction * length : length;
    if (!levelOnly && _swarm->Raycast(ray.origin, dir, reach, layerMask, hitTriggers, slot, distance)) {
        auto s = static_cast<size_t>(slot);
        hit.collider = _swarm->link[s].body->_collider;
        hit.gameObject = &hit.collider->gameObject();
        hit.point = ray.origin + dir * distance;
        hit.normal = glm::normalize(hit.point - (_swarm->position[s] + _swarm->offset[s]));
        hit.distance = distance;
        return true;
    }
    if (!cb.hasHit()) return false;
    hit.collider = ColliderOf(cb.m_collisionObject);
    hit.gameObject = &hit.collider->gameObject();
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * length;
    return true;
}

}  // namespace engine
