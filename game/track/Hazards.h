#pragma once
// The pieces that change a projectile's direction or end its life: the deflector mirrors it and wobbles,
// the turret sends it out of its muzzle with a recoil, the obstacle kills it audibly and visibly.
// (The silent kill volume is DestructiveBaseTrigger.)
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class DeflectiveTriangle : public engine::Component {
public:
    void OnBeforeFirstFrame() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_mesh", &DeflectiveTriangle::_mesh).Required();
    }

private:
    engine::Transform* _mesh = nullptr;
    engine::Vec3 _initialScale{1};
};

class Turret : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_muzzle", &Turret::_muzzle).Required().Field("_spawnPoint", &Turret::_spawnPoint).Required();
    }

private:
    engine::Transform* _muzzle = nullptr;
    engine::Transform* _spawnPoint = nullptr;
};

/// Needs a MeshCollider on its object, which it makes a convex trigger when it is added.
class ObstacleTrigger : public engine::Component {
public:
    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
