#pragma once
// The end target of every level: a spinning stack of blocks with a chest. Each arrival hides a block and
// sinks the stack a step; the arrival that uses up the blocks stops the spin and opens the chest; every
// later one bursts the chest's particles.
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "game/targets/EnemyEndObject.h"
#include "engine/render/ParticleSystem.h"

class Chest : public engine::Component {
public:
    /// Swings the lid open about its local X axis.
    void Open();
    void OnDestroyed() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_lid", &Chest::_lid).Required().Field("_particle", &Chest::_particle).Required();
    }

    engine::Transform* _lid = nullptr;
    engine::ParticleSystem* _particle = nullptr;
};

class EndStack : public EnemyEndObject {
public:
    void OnTriggerProjectile(Projectile& projectile, int count) override;
    void OnDestroyed() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        EnemyEndObject::Reflect(t);
        t.Field("_posVal", &EndStack::_posVal)
            .Field("_blocks", &EndStack::_blocks)
            .Field("_chest", &EndStack::_chest).Required()
            .Field("_stackParent", &EndStack::_stackParent).Required()
            .Field("_ripples", &EndStack::_ripples).Required();
    }

    // Read by tests and tools.
    const std::vector<engine::Transform*>& blocks() const { return _blocks; }
    engine::Transform* stackParent() const { return _stackParent; }
    Chest* chest() const { return _chest; }
    /// The text id of the spin: "Rotation" and this transform's id.
    std::string SpinId() const;

protected:
    void OnStarted() override;

private:
    float _posVal = 0;
    std::vector<engine::Transform*> _blocks;
    Chest* _chest = nullptr;
    engine::Transform* _stackParent = nullptr;
    engine::ParticleSystem* _ripples = nullptr;
};
