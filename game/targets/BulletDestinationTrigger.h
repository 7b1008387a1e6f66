#pragma once
// The trigger volume at the end of every level: counts arrivals, takes each arriving projectile out of
// play and hands it to the end target, which also decides the level once everything is gone.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "game/targets/IProjectileTarget.h"

class BulletDestinationTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    /// Called by the fire control when the in-play count is down to 0 or below with the gun empty.
    void NotifyAllProjectilesGone();

    int totalBulletsTriggered() const { return _totalBulletsTriggered; }

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_totalBulletsTriggered", &BulletDestinationTrigger::_totalBulletsTriggered);
    }

    /// Set when the level is loaded (PrefabManager::SpawnEndStack).
    IProjectileTarget* _target = nullptr;

private:
    int _totalBulletsTriggered = 0;
};
