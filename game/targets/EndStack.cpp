/*
 * Turns each arrival into tweens on the stack or its chest, after the base class has updated the
 * health label. The arrival count set against the number of blocks picks the reaction. The spin
 * and the sinking use separate ids, so either can be stopped without the other.
 */
#include "game/targets/EndStack.h"

#include "engine/app/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/presentation/AudioManager.h"
#include "game/shell/Extensions.h"
#include "game/shell/Managers.h"

SWARM_REGISTER_TYPE(EndStack);
SWARM_REGISTER_TYPE(Chest);

std::string EndStack::SpinId() const { return "Rotation" + std::to_string(transform().GetInstanceID()); }

void EndStack::OnStarted() {
    EnemyEndObject::OnStarted();
    engine::Engine::Get()
        .tweens()
        .LocalRotation(*_stackParent, Extensions::With(engine::Vectors::Zero, {}, 360.0f), 5.0f, engine::RotateMode::Full)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental)
        .SetId(SpinId());
}

void EndStack::OnTriggerProjectile(Projectile& projectile, int count) {
    EnemyEndObject::OnTriggerProjectile(projectile, count);
    Managers::Audio->PlayEndCollision();
    auto& tweens = engine::Engine::Get().tweens();
    int i = count - 1;
    int n = static_cast<int>(_blocks.size());
    // With 5 blocks, counts 1 to 4 hide blocks 0 to 3, count 5 opens the chest and count 6 onward
    // plays particles.
    if (i >= n) {
        _chest->_particle->Play();
    } else if (i < n - 1) {
        _blocks[static_cast<size_t>(i)]->gameObject().SetActive(false);
        int id = transform().GetInstanceID();
        tweens.Kill(id);
        // The height comes from the count, so cutting off the previous move loses no step: _posVal
        // 0.5 and count 3 aim at -1.5.
        tweens.LocalHeight(*_stackParent, -(_posVal * static_cast<float>(count)), 0.1f).SetSnapping(false).SetId(id);
    } else {
        // The spin turns the same transform, so it has to end before the turn back to zero.
        tweens.Kill(SpinId());
        tweens.LocalRotation(*_stackParent, engine::Vectors::Zero, 0.1f, engine::RotateMode::Shortest).SetEase(engine::Ease::Linear);
        _chest->Open();
    }
}

void EndStack::OnDestroyed() {
    auto& tweens = engine::Engine::Get().tweens();
    tweens.Kill(transform().GetInstanceID());
    tweens.Kill(SpinId());
}

void Chest::Open() {
    engine::Engine::Get()
        .tweens()
        .LocalRotation(*_lid, Extensions::With(engine::Vectors::Zero, -135.0f), 0.7f, engine::RotateMode::Full)
        .SetId(transform().GetInstanceID())
        .SetEase(engine::Ease::OutBounce);
}

void Chest::OnDestroyed() { engine::Engine::Get().tweens().Kill(transform().GetInstanceID()); }
