/*
 * Launches, stops, clones and removes a projectile by driving its rigidbody, collider and tweens.
 * Each tween of the projectile carries the id from TweenId, so removal can end them together;
 * their callbacks capture the projectile and must not outlive it.
 */
#include "game/projectile/Projectile.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/firing/FireManager.h"
#include "game/presentation/AudioManager.h"
#include "game/shell/GameTrace.h"
#include "game/shell/Managers.h"

SWARM_REGISTER_TYPE(Projectile);
SWARM_REGISTER_TYPE(AnimationController);

void AnimationController::SetBool(std::string_view name, bool value) { _anim->SetBool(name, value); }

int Projectile::TweenId() const { return transform().GetInstanceID(); }

void Projectile::Launch() { _rb->SetVelocity(transform().forward() * Managers::Fire->_forwardSpeed); }

void Projectile::Stop() { _rb->SetVelocity(engine::Vectors::Zero); }

void Projectile::SetVelocity(engine::Vec3 velocity) { _rb->SetVelocity(velocity); }

bool Projectile::Kill(bool playDieSound) {
    // Two kill volumes (or a kill volume and the destination) can claim it in the same step: it leaves
    // play, and is counted, once.
    if (_killed) return false;
    // Set before the calls below, so a nested Kill from any of them returns false at once.
    _killed = true;
    GameTrace::Event("kill", {{"die_sound", playDieSound}});
    _cd->SetEnabled(false);
    _rb->SetConstraints(engine::FreezePositionY);
    engine::Engine::Get().tweens().Kill(TweenId());
    Stop();
    Managers::Fire->OnProjectileRemoved();
    if (playDieSound) Managers::Audio->PlayDie();
    gameObject().Destroy();
    return true;
}

void Projectile::PlayDestroyParticle() {
    _destroyParitcle->transform().SetParent(nullptr, true);
    _destroyParitcle->Play();
}

void Projectile::InitAsClone(Projectile& source, engine::Collider& gateCollider) {
    // Without this the clone could touch the gate that made it and be handled again.
    engine::Physics::IgnoreCollision(*_cd, gateCollider);
    _rb->SetVelocity(source._rb->velocity());
    // Grows the clone to full size over 0.3 s; the kill callback sets that size outright if the
    // tween is cut short.
    engine::Engine::Get().tweens().LocalScale(transform(), engine::Vectors::One, 0.3f).SetId(TweenId()).OnKill([this] {
        ResetScale();
    });
}

void Projectile::ResetScale() { transform().SetLocalScale(engine::Vectors::One); }

// Covers destruction that did not go through Kill.
void Projectile::OnDestroyed() { engine::Engine::Get().tweens().Kill(TweenId()); }
