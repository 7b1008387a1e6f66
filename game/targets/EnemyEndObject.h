#pragma once
// The base of the end targets that show a remaining-health number and decide the level.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "game/targets/IProjectileTarget.h"
#include "engine/ui/Graphic.h"

class EnemyEndObject : public engine::Component, public IProjectileTarget {
public:
    void OnBeforeFirstFrame() override;
    /// The base hit: destroy effect, health label, and its holder hidden once no health remains.
    void OnTriggerProjectile(Projectile& projectile, int count) override;
    /// The decision of every end target: fewer arrivals than the health loses.
    void OnDestroyAllProjectilesInGame(int count) final;

    int initialHealth() const { return _initialHealth; }

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_initialHealth", &EnemyEndObject::_initialHealth).Field("_healthtxt", &EnemyEndObject::_healthtxt).Required();
    }

protected:
    virtual void OnStarted() {}
    virtual void OnLose() {}
    virtual void OnWin() {}

    int _initialHealth = 0;
    engine::Text* _healthtxt = nullptr;
};
