/*
 * Kills a projectile that enters the volume, passing false to Kill and ignoring its result; other
 * colliders have no effect.
 */
#include "game/track/DestructiveBaseTrigger.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "game/projectile/Projectile.h"

SWARM_REGISTER_TYPE(DestructiveBaseTrigger);

void DestructiveBaseTrigger::OnTriggerEnter(engine::Collider& other) {
    if (Projectile* projectile = other.gameObject().GetComponent<Projectile>()) projectile->Kill(false);
}
