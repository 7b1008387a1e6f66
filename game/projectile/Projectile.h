#pragma once
// The fired actor: a small character with a body and a collider. It has no per-frame logic; track
// pieces and the destination act on it through these operations.
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

/// Sets the bool parameters of the character's animator.
class AnimationController : public engine::Component {
public:
    void SetBool(std::string_view name, bool value);

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_anim", &AnimationController::_anim).Required();
    }

    engine::Animator* _anim = nullptr;
};

class Projectile : public engine::Component {
public:
    /// Flies off along its forward direction at the forward speed.
    void Launch();
    void Stop();
    void SetVelocity(engine::Vec3 velocity);
    /// Takes the projectile out of play: no more contacts, counted as a removal (which may decide the
    /// level), destroyed at the end of the frame. Only the first call does this; it returns whether this
    /// call was it.
    bool Kill(bool playDieSound);
    bool killed() const { return _killed; }
    /// Detaches the destroy effect, which then outlives the projectile, and plays it.
    void PlayDestroyParticle();
    /// Set-up of a clone made by a multiplier gate.
    void InitAsClone(Projectile& source, engine::Collider& gateCollider);
    void ResetScale();
    void OnDestroyed() override;

    /// The id of this projectile's tweens: its transform's instance id.
    int TweenId() const;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_animController", &Projectile::_animController).Required()
            .Field("_rb", &Projectile::_rb).Required()
            .Field("_cd", &Projectile::_cd).Required()
            .Field("_isInsidePipe", &Projectile::_isInsidePipe)
            .Field("_destroyParitcle", &Projectile::_destroyParitcle).Required();
    }

    // Manoeuvres: how track pieces steer the projectile (ProjectileManoeuvres.cpp).
    /// Ignores targetCollider for good, then comes out at target's X and Z, at its own height, along
    /// target's forward direction at its current speed.
    void TeleportTo(engine::Transform& target, engine::Collider& targetCollider);
    /// At position's X and Z, its own height, along direction at its current speed.
    void Redirect(engine::Vec3 position, engine::Vec3 direction);
    /// Mirrors the forward direction about the plane with this normal; flies on at the forward speed.
    void Reflect(engine::Vec3 normal);
    /// Turns to jumpEnd's direction and jumps onto it (1 s); then flies on at the forward speed.
    void JumpTo(engine::Transform& jumpEnd, float jumpPower);
    /// Jumps straight ahead as far as jumpEnd is from it (1 s); then flies on at the forward speed.
    void JumpForward(engine::Transform& jumpEnd, float jumpPower);
    /// Follows the points at the in-pipe speed; at the end flies on along outDir at the forward speed
    /// (the path's tween keeps outDir, so a projectile outside a pipe holds none).
    void FollowPath(std::vector<engine::Vec3> points, engine::Vec3 outDir);
    void OnJumpToComplete();
    void OnJumpForwardComplete();
    void OnPathComplete(engine::Vec3 outDir);
    /// Turns the projectile so that its forward axis points along direction, world up as up.
    void SetForward(engine::Vec3 direction);

    AnimationController* _animController = nullptr;
    engine::Rigidbody* _rb = nullptr;
    engine::Collider* _cd = nullptr;
    engine::ParticleSystem* _destroyParitcle = nullptr;

    bool _isInsidePipe = false;

private:
    bool _killed = false;
};
