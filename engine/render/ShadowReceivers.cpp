#include "engine/render/ShadowReceivers.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Object.h"

namespace engine {

// The physics world files each collider as the user pointer of its Bullet object.
static const Collider* ColliderOf(const btCollisionObject& o) { return static_cast<const Collider*>(o.getUserPointer()); }

void ShadowReceivers::Refresh(PhysicsWorld& world, std::uint32_t layerMask) {
    _receivers.clear();
    const btCollisionObjectArray& all = world.bullet().getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btCollisionObject* o = all[i];
        // As PhysicsWorld::RaycastLevel chooses: what physics moves first, from the Bullet object alone.
        if (!o->isStaticOrKinematicObject()) continue;
        const Collider* c = ColliderOf(*o);
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (!c || !proxy || c->isTrigger() || !(layerMask & Layers::Bit(c->gameObject().layer()))) continue;
        _receivers.push_back({o, {proxy->m_aabbMin.x(), proxy->m_aabbMin.y(), proxy->m_aabbMin.z()},
                              {proxy->m_aabbMax.x(), proxy->m_aabbMax.y(), proxy->m_aabbMax.z()}});
    }
}

bool ShadowReceivers::CastDown(Vec3 from, float reach, RaycastHit& hit) const {
    const float length = std::min(reach, 1e5f);
    if (!(length > 0)) return false;
    const btVector3 a(from.x, from.y, from.z), b(from.x, from.y - length, from.z);
    const btTransform at(btQuaternion::getIdentity(), a), to(btQuaternion::getIdentity(), b);
    btCollisionWorld::ClosestRayResultCallback nearest(a, b);
    for (const Receiver& r : _receivers) {
        // A straight-down ray meets only boxes over its foot, within its drop.
        if (from.x < r.min.x || from.x > r.max.x || from.z < r.min.z || from.z > r.max.z || r.min.y > from.y || r.max.y < b.y()) continue;
        btCollisionWorld::rayTestSingle(at, to, const_cast<btCollisionObject*>(r.object), r.object->getCollisionShape(),
                                        r.object->getWorldTransform(), nearest);
    }
    if (!nearest.hasHit()) return false;
    hit.collider = const_cast<Collider*>(ColliderOf(*nearest.m_collisionObject));
    hit.gameObject = &hit.collider->gameObject();
    hit.point = {nearest.m_hitPointWorld.x(), nearest.m_hitPointWorld.y(), nearest.m_hitPointWorld.z()};
    hit.normal = glm::normalize(Vec3(nearest.m_hitNormalWorld.x(), nearest.m_hitNormalWorld.y(), nearest.m_hitNormalWorld.z()));
    hit.distance = nearest.m_closestHitFraction * length;
    return true;
}

}  // namespace engine
