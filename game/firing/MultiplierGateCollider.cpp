/*
 * Hands projectiles that enter the gate to the prefab manager, which creates the clones.
 */
#include "game/firing/MultiplierGateCollider.h"

#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "engine/scene/Object.h"
#include "game/firing/PrefabManager.h"
#include "game/projectile/Projectile.h"
#include "game/shell/Managers.h"

SWARM_REGISTER_TYPE(MultiplierGateCollider);

void MultiplierGateCollider::OnTriggerEnter(engine::Collider& other) {
    Projectile* projectile = other.gameObject().GetComponent<Projectile>();
    // Other colliders may enter too; they have no effect.
    if (!projectile) return;
    // A _multiplierVal of 3 adds 2 clones, and 1 adds none.
    Managers::Prefabs->MultiplyProjectile(_multiplierVal, *projectile, *_coll);
}
