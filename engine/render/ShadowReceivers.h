#pragma once
// Where a blob shadow can land: the level's solid colliders (static ones and kinematic bodies, no triggers,
// nothing physics moves) on the layers a ray sees. Taken from the physics world once a frame, so that the
// rays of a swarm's shadows never walk the moving bodies' part of the world, which holds the swarm itself.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

class btCollisionObject;

namespace engine {

class PhysicsWorld;

class ShadowReceivers {
public:
    /// Takes the receivers of the world as it is now (positions and boxes as its last step left them).
    void Refresh(PhysicsWorld& world, std::uint32_t layerMask);
    /// The nearest receiver straight below `from` within `reach`, as PhysicsWorld::RaycastLevel finds it.
    bool CastDown(Vec3 from, float reach, RaycastHit& hit) const;
    size_t size() const { return _receivers.size(); }

private:
    struct Receiver {
        const btCollisionObject* object;
        Vec3 min, max;  // the world box the physics world files it under
        // A plain box (most of a level) is met in closed form; any other shape through the physics library.
        bool box = false;
        Mat3 rotation{1};
        Vec3 center{0}, half{0};
    };
    enum class BoxRay { Miss, Enters, StartsInside };
    /// Where a straight-down ray from `from` enters a box receiver within `length`. One that starts inside
    /// is left to the physics library, as every other shape is.
    static BoxRay EnterBox(const Receiver& r, Vec3 from, float length, float& distance, Vec3& normal);
    std::vector<Receiver> _receivers;
};

}  // namespace engine
