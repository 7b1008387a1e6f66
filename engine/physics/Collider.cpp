#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"

namespace engine {

Collider::Collider() = default;
Collider::Collider(const Collider& prototype)
    : Component(prototype),
      _isTrigger(prototype._isTrigger),
      _center(prototype._center),
      _friction(prototype._friction),
      _bounciness(prototype._bounciness) {}
Collider::~Collider() = default;

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    if (_inWorld) Physics::World().RefreshCollider(*this);
}

void Collider::SetFriction(float friction) {
    _friction = friction;
    if (_inWorld) Physics::World().RefreshCollider(*this);
}

void Collider::SetBounciness(float bounciness) {
    _bounciness = bounciness;
    if (_inWorld) Physics::World().RefreshCollider(*this);
}

void Collider::ShapeChanged() {
    if (_inWorld) Physics::World().RefreshCollider(*this);
}

void Collider::OnEnabled() { Physics::World().AddCollider(*this); }
void Collider::OnDisabled() { Physics::World().RemoveCollider(*this); }
void Collider::OnDestroyed() { Physics::World().ColliderDestroyed(*this); }

}  // namespace engine
