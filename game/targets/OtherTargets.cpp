/*
 * Shows progress towards the health as a pillar height or a bar value, both worked out afresh from
 * the arrival count. The tower and the boss leave the label and the decision to the base class,
 * while the gun only logs.
 */
#include "game/targets/OtherTargets.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tweens.h"
#include "game/projectile/Projectile.h"
#include "game/shell/AnimParams.h"

SWARM_REGISTER_TYPE(EndTower);
SWARM_REGISTER_TYPE(EndBoss);
SWARM_REGISTER_TYPE(EndGun);

void EndTower::OnTriggerProjectile(Projectile& projectile, int count) {
    EnemyEndObject::OnTriggerProjectile(projectile, count);
    auto& tweens = engine::Engine::Get().tweens();
    int id = transform().GetInstanceID();
    tweens.Kill(id);
    // Health 10 and count 5 give 0.5, so a pillar running from 4 to 0 aims at 2. Zero health would
    // divide by zero, so it keeps the pillar at _maxYpos.
    float t = _initialHealth == 0 ? 0.0f : std::clamp(static_cast<float>(count) / static_cast<float>(_initialHealth), 0.0f, 1.0f);
    engine::Vec3 target{0, _maxYpos + (_minYpos - _maxYpos) * t, 0};
    tweens.LocalPosition(*_pillar, target, 0.2f).SetSnapping(false).SetId(id);
}

void EndTower::OnDestroyed() { engine::Engine::Get().tweens().Kill(transform().GetInstanceID()); }

void EndBoss::OnCreate() { _slider->SetValue(_slider->maxValue); }

void EndBoss::OnTriggerProjectile(Projectile& projectile, int count) {
    _partical->transform().SetPosition(projectile.transform().position());
    _partical->Play();
    float health = static_cast<float>(_initialHealth);
    // The share of health left: health 10 and count 3 give -7 / -10 = 0.7.
    float v = _initialHealth == 0 ? 0.0f : std::clamp((static_cast<float>(count) - health) / (0.0f - health), 0.0f, 1.0f);
    _slider->SetValue(v);
    EnemyEndObject::OnTriggerProjectile(projectile, count);
}

void EndBoss::OnLose() { _anim->SetTrigger(AnimParams::Die); }

void EndBoss::OnWin() { _slider->SetValue(0); }

void EndGun::OnTriggerProjectile(Projectile& projectile, int count) {
    (void)projectile;
    (void)count;
    engine::Log::Error("NO CODE WRITTEN!");
}

void EndGun::OnDestroyAllProjectilesInGame(int count) {
    (void)count;
    engine::Log::Error("NO CODE WRITTEN!");
}
