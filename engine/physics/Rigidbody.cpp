/*
 * Routes a body's motion to whichever solver steps it. A swarm slot of zero or more means the
 * swarm's arrays hold its velocity and spin; otherwise they sit in the Bullet body, and with
 * neither, reads give zero and writes are dropped. The other setters store their value first and
 * then have the world re-read the body, but only while it is in the world, because that refresh
 * may hand it to the other solver.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SwarmSolver.h"

namespace engine {

SWARM_REGISTER_TYPE(Rigidbody);

// The match is exact and case-sensitive. "None" gives 0 just like an unknown name, which is why
// the decoder tests for that word itself.
std::uint32_t ConstraintFromName(const std::string& name) {
    static const std::pair<const char*, std::uint32_t> kNames[] = {
        {"FreezePositionX", FreezePositionX}, {"FreezePositionY", FreezePositionY}, {"FreezePositionZ", FreezePositionZ},
        {"FreezeRotationX", FreezeRotationX}, {"FreezeRotationY", FreezeRotationY}, {"FreezeRotationZ", FreezeRotationZ},
        {"FreezePosition", FreezePosition},   {"FreezeRotation", FreezeRotation},   {"FreezeAll", FreezeAll},
    };
    for (auto& [n, f] : kNames)
        if (name == n) return f;
    return 0;
}

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

Vec3 Rigidbody::velocity() const {
    // The slot is read afresh on every call, because removing another body can move this one to a
    // new index.
    if (_swarm >= 0) return _world->swarm().velocity[static_cast<size_t>(_swarm)];
    return _rb ? FromBt(_rb->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (_swarm >= 0) {
        _world->swarm().velocity[static_cast<size_t>(_swarm)] = v;
        _drivenVelocity = v;
        return;
    }
    if (!_rb) return;
    _rb->setLinearVelocity(ToBt(v));
    _drivenVelocity = v;  // a velocity set during a tween-driven step survives it
    // Bullet does not move a sleeping body whatever its velocity, so a nonzero one has to wake it.
    // Setting zero lets a resting body sleep on.
    if (v != Vec3(0)) _rb->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (_swarm >= 0) return _world->swarm().link[static_cast<size_t>(_swarm)].angular;
    return _rb ? FromBt(_rb->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (_swarm >= 0) {
        _world->swarm().link[static_cast<size_t>(_swarm)].angular = w;
        return;
    }
    if (!_rb) return;
    _rb->setAngularVelocity(ToBt(w));
    _rb->activate(true);
}

void Rigidbody::SetDrag(float d) {
    _drag = d;
    if (_inWorld) _world->RefreshBody(*this);
}

void Rigidbody::SetConstraints(std::uint32_t flags) {
    _constraints.flags = flags;
    if (_inWorld) _world->RefreshBody(*this);
}

void Rigidbody::SetCollisionDetection(CollisionDetection mode) {
    _collisionDetection = mode;
    if (_inWorld) _world->RefreshBody(*this);
}

void Rigidbody::SetIsKinematic(bool on) {
    _isKinematic = on;
    if (_inWorld) _world->RefreshBody(*this);
}

void Rigidbody::SetUseGravity(bool on) {
    _useGravity = on;
    if (_inWorld) _world->RefreshBody(*this);
}

void Rigidbody::OnEnabled() { Physics::World().AddBody(*this); }
void Rigidbody::OnDisabled() { Physics::World().RemoveBody(*this); }
void Rigidbody::OnDestroyed() {}

}  // namespace engine
