#pragma once
// The fired actor: a small character with a body and a collider. It has no per-frame logic; track
// pieces and the destination act on it through these operations.
#include <string_view>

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
        t.Field("_anim", &AnimationController::_anim);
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
    /// level), destroyed at the end of the frame.
    void Kill(bool playDieSound);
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
        t.Field("_animController", &Projectile::_animController)
            .Field("_rb", &Projectile::_rb)
            .Field("_cd", &Projectile::_cd)
            .Field("_isInsidePipe", &Projectile::_isInsidePipe)
            .Field("_destroyParitcle", &Projectile::_destroyParitcle);
    }

    AnimationController* _animController = nullptr;
    engine::Rigidbody* _rb = nullptr;
    engine::Collider* _cd = nullptr;
    bool _isInsidePipe = false;
    engine::ParticleSystem* _destroyParitcle = nullptr;
};
