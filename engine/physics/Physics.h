#pragma once
// The calls game code makes on the running engine's physics world.
#include "engine/physics/PhysicsWorld.h"

namespace engine::Physics {

PhysicsWorld& World();

/// Nearest hit along the ray; maxDistance may be PhysicsWorld::kUnlimited.
inline bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = PhysicsWorld::kUnlimited,
                    std::uint32_t layerMask = Layers::kDefaultRaycast, QueryTriggers triggers = QueryTriggers::Collide) {
    return World().Raycast(ray, maxDistance, layerMask, hit, triggers);
}

/// Two colliders stop touching each other for as long as both exist.
inline void IgnoreCollision(Collider& a, Collider& b, bool ignore = true) { World().IgnoreCollision(a, b, ignore); }

}  // namespace engine::Physics
