/*
 * Keeps a collider's settings in step with the physics world. Enabling, disabling and destroying
 * are passed on to the world, and a setter asks it for a refresh only while the collider is in it;
 * otherwise the new value just waits in the field.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"

namespace engine {

Collider::Collider() = default;
Collider::Collider(const Collider& prototype)
    : Component(prototype),
      _center(prototype._center),
      _friction(prototype._friction),
      _bounciness(prototype._bounciness),
      _isTrigger(prototype._isTrigger) {}
Collider::~Collider() = default;

// One array holds the count, the room and then the ids. Room starts at 2 and doubles when full:
// the third id finds count 2 equal to room 2, so a new array of 4 + 2 ints replaces the old one.
void Collider::IgnoreList::push_back(int id) {
    if (!_data || _data[0] == _data[1]) {
        int room = _data ? _data[1] * 2 : 2;
        int* grown = new int[static_cast<size_t>(room) + 2];
        grown[0] = _data ? _data[0] : 0;
        grown[1] = room;
        if (_data) std::copy(_data + 2, _data + 2 + _data[0], grown + 2);
        delete[] _data;
        _data = grown;
    }
    _data[2 + _data[0]++] = id;
}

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
