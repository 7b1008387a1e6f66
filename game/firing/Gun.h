#pragma once
// Guns create a projectile at their spawn point and launch it. MainGun, the player's gun in every
// level, also shows how many projectiles it has left.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"

class Gun : public engine::Component {
public:
    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_spawnPoint", &Gun::_spawnPoint).Required();
    }

    /// Fires one projectile; remaining is the count left after this shot (unused by the base).
    virtual void Fire(int remaining);

protected:
    Gun() = default;
    engine::Transform* _spawnPoint = nullptr;
};

class MainGun : public Gun {
public:
    void Fire(int remaining) override;
    void SetRemainingText(int count);

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        Gun::Reflect(t);
        t.Field("_remainingBulletText", &MainGun::_remainingBulletText).Required().Field("_fireParticle", &MainGun::_fireParticle).Required();
    }

    engine::Text* remainingBulletText() const { return _remainingBulletText; }
    /// Shots fired since the gun was made, for what reacts to them (the recoil).
    int shots() const { return _shots; }

private:
    int _shots = 0;
    engine::Text* _remainingBulletText = nullptr;
    engine::ParticleSystem* _fireParticle = nullptr;
};
