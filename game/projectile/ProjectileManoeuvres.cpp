// The manoeuvres of a projectile: three change its motion at once (teleport, redirect, reflect), three
// hand it to a tween for a while (the two jumps and the pipe path), whose completion sends it on along
// its forward direction at the forward speed.
#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/firing/FireManager.h"
#include "game/presentation/AudioManager.h"
#include "game/projectile/Projectile.h"
#include "game/shell/AnimParams.h"
#include "game/shell/Extensions.h"
#include "game/shell/Managers.h"

void Projectile::SetForward(engine::Vec3 direction) { transform().SetRotation(engine::LookRotation(direction, engine::Vectors::Up)); }

// Only X and Z come from the target, so twins at different heights do not lift or drop the
// projectile.
void Projectile::TeleportTo(engine::Transform& target, engine::Collider& targetCollider) {
    // It arrives inside the twin's trigger and must never set it off.
    engine::Physics::IgnoreCollision(*_cd, targetCollider);
    transform().SetPosition(Extensions::With(target.position(), {}, transform().position().y));
    SetForward(target.forward());
    // The length of the old velocity is the speed kept: (3, 0, 4) leaves at 5 along the target's
    // forward direction, and a resting projectile stays at rest.
    _rb->SetVelocity(target.forward() * glm::length(_rb->velocity()));
}

void Projectile::Redirect(engine::Vec3 position, engine::Vec3 direction) {
    transform().SetPosition(Extensions::With(position, {}, transform().position().y));
    SetForward(direction);
    // Reading forward back after the turn gives a unit vector, so the length of direction does not
    // affect the speed.
    _rb->SetVelocity(transform().forward() * glm::length(_rb->velocity()));
}

void Projectile::Reflect(engine::Vec3 normal) {
    engine::Vec3 f = transform().forward();
    // The normal must have unit length, but its sign does not matter. Forward (0.6, 0, 0.8) with
    // normal (0, 0, -1) has dot product -0.8 and becomes (0.6, 0, -0.8).
    SetForward(f - 2.0f * glm::dot(f, normal) * normal);
    _rb->SetVelocity(transform().forward() * Managers::Fire->_forwardSpeed);
    Managers::Audio->PlayDeflect();
}

void Projectile::JumpTo(engine::Transform& jumpEnd, float jumpPower) {
    _animController->SetBool(AnimParams::IsInAir, true);
    // The turn has to come first: on landing, the flight direction is read from the transform.
    SetForward(jumpEnd.forward());
    // Clears the body's velocity so that it does not add to the movement of the tween.
    Stop();
    engine::Engine::Get()
        .tweens()
        .Jump(transform(), jumpEnd.position(), jumpPower, 1, 1.0f, false)
        .SetId(TweenId())
        .OnComplete([this] { OnJumpToComplete(); });
}

void Projectile::OnJumpToComplete() {
    _animController->SetBool(AnimParams::IsInAir, false);
    _rb->SetVelocity(transform().forward() * Managers::Fire->_forwardSpeed);
}

void Projectile::JumpForward(engine::Transform& jumpEnd, float jumpPower) {
    _animController->SetBool(AnimParams::IsInAir, true);
    float d = glm::distance(transform().position(), jumpEnd.position());
    // Only the distance to jumpEnd counts, not its direction. From the origin facing +Z, a jumpEnd
    // at (3, 0, 4) is 5 away, so the landing point is (0, 0, 5).
    engine::Vec3 end = Extensions::Add(transform().position(), transform().forward() * d);
    Stop();
    Managers::Audio->PlayJump();
    engine::Engine::Get()
        .tweens()
        .Jump(transform(), end, jumpPower, 1, 1.0f, false)
        .SetId(TweenId())
        .OnComplete([this] { OnJumpForwardComplete(); });
}

void Projectile::OnJumpForwardComplete() { OnJumpToComplete(); }

void Projectile::FollowPath(std::vector<engine::Vec3> points, engine::Vec3 outDir) {
    Stop();
    _animController->SetBool(AnimParams::IsFloating, true);
    // The pace is a speed, so a longer pipe takes longer. The callback copies outDir because it
    // runs after this call has returned.
    engine::Engine::Get()
        .tweens()
        .Path(transform(), points, 0)
        .SetSpeed(Managers::Fire->_speedInsidePipe)
        .SetResolution(10)
        .SetLookAhead(0.01f)
        .SetId(TweenId())
        .OnComplete([this, outDir] { OnPathComplete(outDir); });
}

void Projectile::OnPathComplete(engine::Vec3 outDir) {
    SetForward(outDir);
    SetVelocity(transform().forward() * Managers::Fire->_forwardSpeed);
    _animController->SetBool(AnimParams::IsFloating, false);
}
