/*
 * Spawns a projectile at the gun's spawn point and launches it; the main gun then counts the shot
 * and updates its label.
 */
#include "game/firing/Gun.h"

#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "game/firing/PrefabManager.h"
#include "game/projectile/Projectile.h"
#include "game/shell/Managers.h"

SWARM_REGISTER_TYPE(MainGun);

void Gun::Fire(int remaining) {
    (void)remaining;
    Projectile* p = Managers::Prefabs->SpawnProjectile(*_spawnPoint);
    p->Launch();
}

void MainGun::Fire(int remaining) {
    Gun::Fire(remaining);
    ++_shots;
    SetRemainingText(remaining);
}

// FireManager::Initialize also calls this, to show the full load before the first shot.
void MainGun::SetRemainingText(int count) { _remainingBulletText->text = std::to_string(count); }
