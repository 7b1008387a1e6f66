/*
 * Writes the component's gravity and layer exclusions into the shared physics world once, on
 * creation.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/physics/Physics.h"

namespace engine {

SWARM_REGISTER_TYPE(PhysicsSettings);

void PhysicsSettings::OnCreate() {
    PhysicsWorld& world = Physics::World();
    world.SetGravity(_gravity);
    // Only switches pairs off; unlisted pairs keep whatever state the world already has.
    for (const LayerPair& p : _ignoreLayerCollisions) world.SetLayerCollision(p.a, p.b, false);
}

}  // namespace engine
