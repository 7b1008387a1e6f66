#pragma once
// End targets a level may assign to its destination besides the end stack: a tower whose pillar moves
// step by step between two heights, a boss with a health bar, and a gun that accepts the target calls but
// answers each with an error only (it never decides the level).
#include "engine/anim/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/ui/Slider.h"
#include "game/firing/Gun.h"
#include "game/targets/EnemyEndObject.h"
#include "game/targets/IProjectileTarget.h"

class EndTower : public EnemyEndObject {
public:
    void OnTriggerProjectile(Projectile& projectile, int count) override;
    void OnDestroyed() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        EnemyEndObject::Reflect(t);
        t.Field("_minYpos", &EndTower::_minYpos).Field("_maxYpos", &EndTower::_maxYpos).Field("_pillar", &EndTower::_pillar).Required();
    }

    engine::Transform* pillar() const { return _pillar; }

protected:
    void OnWin() override {}

private:
    /// Pillar height once the arrivals reach the health, and with no arrivals (local units).
    float _minYpos = 0;
    float _maxYpos = 0;
    engine::Transform* _pillar = nullptr;
};

class EndBoss : public EnemyEndObject {
public:
    void OnCreate() override;
    void OnTriggerProjectile(Projectile& projectile, int count) override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        EnemyEndObject::Reflect(t);
        t.Field("_anim", &EndBoss::_anim).Required().Field("_slider", &EndBoss::_slider).Required().Field("_partical", &EndBoss::_partical).Required();
    }

    engine::Slider* slider() const { return _slider; }

protected:
    void OnLose() override;
    void OnWin() override;

private:
    engine::Animator* _anim = nullptr;
    /// The health bar, expected to run from 0 to 1.
    engine::Slider* _slider = nullptr;
    /// The hit effect, moved to each arriving projectile.
    engine::ParticleSystem* _partical = nullptr;
};

class EndGun : public Gun, public IProjectileTarget {
public:
    void OnTriggerProjectile(Projectile& projectile, int count) final;
    void OnDestroyAllProjectilesInGame(int count) final;
};
