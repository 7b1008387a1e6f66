/*
 * Postpones the pair search for new proxies to the next full pass, replaces Bullet's sphere-box
 * routine and sets per-body flags. In the broadphase, _added carries the news of a new proxy from
 * createProxy through later moves to the pair pass, which clears it.
 */
#include "engine/physics/BulletTuning.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

namespace engine {

namespace {
// How far a moving body's box reaches ahead, in its own half-sizes: about three steps at the shipped speed.
constexpr float kPrediction = 1.0f;
}  // namespace

BatchingBroadphase::BatchingBroadphase() { m_prediction = kPrediction; }

btBroadphaseProxy* BatchingBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                   void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    // While this flag is set, Bullet puts the proxy in its tree without looking for its pairs, so
    // _added must make the next pass a full one or those pairs would be missed.
    m_deferedcollide = true;
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    m_deferedcollide = false;
    _added = true;
    return proxy;
}

void BatchingBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                 btDispatcher* dispatcher) {
    // While a full pass is due anyway, a move needs no query of its own.
    m_deferedcollide = _added;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
}

void BatchingBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // With the flag set the base class collides whole trees: 1000 proxies added since the last
    // pass cost one pass, not 1000 queries.
    m_deferedcollide = _added;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    m_deferedcollide = false;
    _added = false;
}

void UseSphereBoxContacts(btCollisionDispatcher& dispatcher) {
    // Static because the dispatcher keeps the pointers registered below, not copies.
    static btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    static btSphereBoxCollisionAlgorithm::CreateFunc boxSphere = [] {
        btSphereBoxCollisionAlgorithm::CreateFunc f;
        // Tells the algorithm that the box is the first of the two objects.
        f.m_swapped = true;
        return f;
    }();
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    dispatcher.registerClosestPointsCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
}

void TuneBody(btRigidBody& body) {
    body.setActivationState(DISABLE_DEACTIVATION);
    // The angular factor is read now, so it must be set before this call.
    int flags = body.getFlags();
    if (body.getAngularFactor().isZero()) flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    else flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body.setFlags(flags);
}

}  // namespace engine
