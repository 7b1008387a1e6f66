#include "game/targets/BulletDestinationTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "game/projectile/Projectile.h"
#include "game/shell/GameTrace.h"

SWARM_REGISTER_TYPE(BulletDestinationTrigger);

void BulletDestinationTrigger::OnTriggerEnter(engine::Collider& other) {
    Projectile* projectile = other.gameObject().GetComponent<Projectile>();
    if (!projectile || projectile->killed()) return;  // out of play already: no arrival
    _totalBulletsTriggered += 1;
    GameTrace::Event("arrival", {{"count", _totalBulletsTriggered}});
    // The last projectile's kill decides the level here, before the target sees this arrival.
    projectile->Kill(false);
    _target->OnTriggerProjectile(*projectile, _totalBulletsTriggered);
}

void BulletDestinationTrigger::NotifyAllProjectilesGone() { _target->OnDestroyAllProjectilesInGame(_totalBulletsTriggered); }
