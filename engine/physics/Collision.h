#pragma once
// What physics reports: contacts of a collision that began, and ray-cast hits.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

struct ContactPoint {
    Vec3 point;
    /// Unit normal at the contact, pointing from the other collider towards the receiver's.
    Vec3 normal;
    float separation = 0;  // negative while the colliders overlap
};

/// Handed to OnCollisionEnter of the components on each of the two objects.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    Object* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if it has one
    /// Velocity of the other body relative to the receiver's, at the start of the contact.
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Object* gameObject = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
};

/// Whether a query sees trigger colliders.
enum class QueryTriggers { Collide, Ignore };

}  // namespace engine
