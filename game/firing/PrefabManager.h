#pragma once
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

namespace engine {
class Transform;
}

/// The one place projectiles and the end stack are created; for now it clears the leftovers of a run.
class PrefabManager : public engine::Component, public IManager {
public:
    /// Destroys every projectile left under the bullet parent (not counted as kills).
    void Initialize() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_bulletParent", &PrefabManager::_bulletParent);
    }

private:
    engine::Transform* _bulletParent = nullptr;
};
