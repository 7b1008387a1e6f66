/*
 * Answers contact with a projectile by turning it, sending it off from a muzzle or killing it, and
 * ignores other objects. The deflector and the turret play their punch under their own transform's
 * id, so a new hit replaces the punch still running.
 */
#include "game/track/Hazards.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tweens.h"
#include "game/projectile/Projectile.h"

SWARM_REGISTER_TYPE(DeflectiveTriangle);
SWARM_REGISTER_TYPE(Turret);
SWARM_REGISTER_TYPE(ObstacleTrigger);

// The rest scale must be read before a punch has changed it.
void DeflectiveTriangle::OnBeforeFirstFrame() { _initialScale = _mesh->localScale(); }

void DeflectiveTriangle::OnCollisionEnter(const engine::Collision& collision) {
    Projectile* projectile = collision.gameObject->GetComponent<Projectile>();
    if (!projectile) return;
    auto& tweens = engine::Engine::Get().tweens();
    int id = transform().GetInstanceID();
    tweens.Kill(id);
    // A punch cut short leaves the mesh partly stretched; without this, quick hits would add up to
    // a lasting change of scale.
    _mesh->SetLocalScale(_initialScale);
    tweens.PunchScale(*_mesh, {0.125f, 0, 0}, 0.1f, 10, 1).SetEase(engine::Ease::InOutSine).SetId(id);
    projectile->Reflect(collision.contacts[0].normal);
}

void Turret::OnTriggerEnter(engine::Collider& other) {
    Projectile* projectile = other.gameObject().GetComponent<Projectile>();
    if (!projectile) return;
    projectile->Redirect(_spawnPoint->position(), _muzzle->forward());
    auto& tweens = engine::Engine::Get().tweens();
    int id = transform().GetInstanceID();
    tweens.Kill(id);
    // No reset to a rest scale: a punch cut short leaves the muzzle where it was, and the next one
    // wobbles about that.
    tweens.PunchScale(*_muzzle, {0.05f, 0, 0.1f}, 0.1f, 5, 1).SetId(id);
}

void ObstacleTrigger::OnCreate() {
    engine::MeshCollider* collider = gameObject().GetComponent<engine::MeshCollider>();
    // Made convex before it becomes a trigger, since physics engines commonly do not support
    // concave mesh triggers.
    collider->SetConvex(true);
    collider->SetIsTrigger(true);
}

void ObstacleTrigger::OnTriggerEnter(engine::Collider& other) {
    Projectile* projectile = other.gameObject().GetComponent<Projectile>();
    if (!projectile) return;
    // The effect depends on Kill returning true, so a refused kill shows nothing.
    if (projectile->Kill(true)) projectile->PlayDestroyParticle();
}
