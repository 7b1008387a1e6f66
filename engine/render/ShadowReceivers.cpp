/*
 * Finds the closest surface straight below a point by testing a flat list of colliders taken out
 * of the Bullet world. Refresh rebuilds the list with world bounds, plus rotation, centre and half
 * extents when the shape is a box. CastDown then filters by bounds, solves boxes through EnterBox,
 * hands the rest to Bullet and reports the closer of the two results. Entries point at live Bullet
 * objects but hold copies of their bounds and box poses, so Refresh has to run again after objects
 * move, appear or go, before the next CastDown.
 */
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
        // The bounds are read from the broadphase proxy, so an object without one is left out, as
        // is one with no collider attached.
        if (!c || !proxy || c->isTrigger() || !(layerMask & Layers::Bit(c->gameObject().layer()))) continue;
        Receiver r{o, {proxy->m_aabbMin.x(), proxy->m_aabbMin.y(), proxy->m_aabbMin.z()},
                   {proxy->m_aabbMax.x(), proxy->m_aabbMax.y(), proxy->m_aabbMax.z()}};
        if (o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 h = static_cast<const btBoxShape*>(o->getCollisionShape())->getHalfExtentsWithMargin();
            const btTransform& t = o->getWorldTransform();
            const btMatrix3x3& b = t.getBasis();
            r.box = true;
            // Bullet indexes a matrix by row first and glm by column first, so the indices swap.
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row) r.rotation[col][row] = b[row][col];
            r.center = {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()};
            r.half = {h.x(), h.y(), h.z()};
        }
        _receivers.push_back(r);
    }
}

ShadowReceivers::BoxRay ShadowReceivers::EnterBox(const Receiver& r, Vec3 from, float length, float& distance, Vec3& normal) {
    // Slabs in the box's own frame: the ray enters at the latest of the three entries.
    const Mat3 toLocal = glm::transpose(r.rotation);
    const Vec3 p = toLocal * (from - r.center);
    const Vec3 d = toLocal * Vec3(0, -1, 0);
    float enter = 0, leave = length;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Dividing by a near-zero direction is avoided: a ray parallel to two faces lies between
        // them for its whole length or misses.
        if (std::abs(d[i]) < 1e-7f) {
            if (p[i] < -r.half[i] || p[i] > r.half[i]) return BoxRay::Miss;
            continue;
        }
        // For an unrotated box with centre y 1 and half height 0.5, and a ray from y 10, p.y is 9
        // and d.y is -1: the faces give 9.5 and 8.5, swapped to enter at 8.5 and leave at 9.5.
        float t0 = (-r.half[i] - p[i]) / d[i], t1 = (r.half[i] - p[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) enter = t0, axis = i;
        leave = std::min(leave, t1);
        if (enter > leave) return BoxRay::Miss;
    }
    if (axis < 0) return BoxRay::StartsInside;
    Vec3 face(0);
    // The face that is hit points against the ray, so its sign is opposite to the direction's.
    face[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    distance = enter;
    normal = r.rotation * face;
    return BoxRay::Enters;
}

bool ShadowReceivers::CastDown(Vec3 from, float reach, RaycastHit& hit) const {
    // The cap keeps the end point finite even when the reach is infinite.
    const float length = std::min(reach, 1e5f);
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    if (!(length > 0)) return false;
    const btVector3 a(from.x, from.y, from.z), b(from.x, from.y - length, from.z);
    const btTransform at(btQuaternion::getIdentity(), a), to(btQuaternion::getIdentity(), b);
    btCollisionWorld::ClosestRayResultCallback nearest(a, b);
    const Receiver* nearestBox = nullptr;
    float boxDistance = length;
    Vec3 boxNormal(0, 1, 0);
    for (const Receiver& r : _receivers) {
        // A straight-down ray meets only boxes over its foot, within its drop.
        if (from.x < r.min.x || from.x > r.max.x || from.z < r.min.z || from.z > r.max.z || r.min.y > from.y || r.max.y < b.y()) continue;
        float distance;
        Vec3 normal;
        if (r.box) {
            const BoxRay met = EnterBox(r, from, length, distance, normal);
            if (met == BoxRay::Enters && distance < boxDistance) nearestBox = &r, boxDistance = distance, boxNormal = normal;
            if (met != BoxRay::StartsInside) continue;
        }
        // The callback is shared by the whole loop and keeps only the closest hit so far.
        btCollisionWorld::rayTestSingle(at, to, const_cast<btCollisionObject*>(r.object), r.object->getCollisionShape(),
                                        r.object->getWorldTransform(), nearest);
    }
    // Bullet reports a fraction of the ray, so it is scaled by the length before comparing; on a
    // tie the box wins.
    if (nearestBox && (!nearest.hasHit() || boxDistance <= nearest.m_closestHitFraction * length)) {
        hit.collider = const_cast<Collider*>(ColliderOf(*nearestBox->object));
        hit.gameObject = &hit.collider->gameObject();
        hit.point = from - Vec3(0, boxDistance, 0);
        hit.normal = glm::normalize(boxNormal);
        hit.distance = boxDistance;
        return true;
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
