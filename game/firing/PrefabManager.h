#pragma once
// The one place projectiles and the end stack are created from their templates. Projectiles are not
// pooled: every shot and every clone is a new copy, every removal destroys it.
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

class Projectile;
class BulletDestinationTrigger;

class PrefabManager : public engine::Component, public IManager {
public:
    /// Destroys every projectile left under the bullet parent (not counted as kills).
    void Initialize() override;
    Projectile* SpawnProjectile(engine::Transform& spawnPoint);
    /// Creates the end target (`_endStack`: the end stack, or any template whose root carries an end
    /// target) on the destination and makes it the destination's target. A template without one is a
    /// content error.
    void SpawnEndStack(BulletDestinationTrigger& destination);
    /// Counts multiplier - 1 clones into play, then creates them around source.
    void MultiplyProjectile(int multiplier, Projectile& source, engine::Collider& gateCollider);

    engine::Transform* bulletParent() const { return _bulletParent; }

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_minDistOfSpawningNewBullet", &PrefabManager::_minDistOfSpawningNewBullet)
            .Field("_maxDistOfSpawningNewBullet", &PrefabManager::_maxDistOfSpawningNewBullet)
            .Field("_bullet", &PrefabManager::_bullet).Required()
            .Field("_bulletParent", &PrefabManager::_bulletParent).Required()
            .Field("_endStack", &PrefabManager::_endStack).Required();
    }

private:
    float _minDistOfSpawningNewBullet = 0;
    float _maxDistOfSpawningNewBullet = 0;
    engine::AssetRef<engine::Template> _bullet;
    engine::Transform* _bulletParent = nullptr;
    engine::AssetRef<engine::Template> _endStack;
};
