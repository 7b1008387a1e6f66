#include "game/firing/PrefabManager.h"

#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/app/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "game/firing/FireManager.h"
#include "game/projectile/Projectile.h"
#include "game/shell/GameTrace.h"
#include "game/shell/Managers.h"
#include "game/shell/RandomUtil.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "game/targets/IProjectileTarget.h"

SWARM_REGISTER_TYPE(PrefabManager);

void PrefabManager::Initialize() {
    if (!_bulletParent) return;
    for (engine::Transform* child : _bulletParent->children()) child->gameObject().Destroy();
}

Projectile* PrefabManager::SpawnProjectile(engine::Transform& spawnPoint) {
    engine::Object& o = _bullet->Instantiate(scene(), spawnPoint.position(), spawnPoint.rotation(), _bulletParent);
    return o.GetComponent<Projectile>();
}

void PrefabManager::SpawnEndStack(BulletDestinationTrigger& destination) {
    engine::Transform& at = destination.transform();
    engine::Object& o = _endStack->Instantiate(scene(), at.position(), at.rotation(), &at);
    // Any of the end targets may stand here; the destination knows it only as a target.
    destination._target = o.GetComponent<IProjectileTarget>();
    if (!destination._target) {
        o.Destroy();
        throw engine::ContentError(_endStack->assetPath() + ": the end target's root object has no component that takes arrivals "
                                   "(an end stack, tower, boss or gun target)");
    }
}

void PrefabManager::MultiplyProjectile(int multiplier, Projectile& source, engine::Collider& gateCollider) {
    int n = multiplier - 1;
    Managers::Fire->AddBulletsOnGround(n);
    if (n > 0) {
        // Every clone brings a body with its collider, an ignored pair and a scale-in tween with an id;
        // room for all of them is made once. The clones are then built one after another, each offset
        // drawn just before its copy is built, as they were clone by clone.
        const auto clones = static_cast<size_t>(n);
        engine::Physics::World().Reserve(clones, clones);
        engine::Engine::Get().tweens().Reserve(clones);
        _bullet->InstantiateMany(
            scene(), clones, _bulletParent,
            [&](size_t) {
                engine::Vec2 c = engine::Random::InsideUnitCircle();
                float r = RandomUtil::Range(_minDistOfSpawningNewBullet, _maxDistOfSpawningNewBullet);
                engine::Vec3 s = source.transform().position();
                return engine::Template::Pose{engine::Vec3(s.x + c.x * r, s.y, s.z + c.y * r), source.transform().rotation()};
            },
            [&](size_t, engine::Object& o) { o.GetComponent<Projectile>()->InitAsClone(source, gateCollider); });
    }
    GameTrace::Event("multiply", {{"multiplier", multiplier}, {"added", n}, {"clones", n > 0 ? n : 0}});
}
