#pragma once
// How our world sets Bullet up for a few thousand small spheres crossing box triggers and floors.
// The benchmarks build their "tuned" bare-Bullet world from the same pieces, so they compare like with like.
#include <btBulletDynamicsCommon.h>

namespace engine {

/// Dynamic-tree broadphase that batches new bodies: a body added between steps finds its pairs in one
/// tree-against-tree pass at the next step instead of by a query of its own at once (a gate making
/// thousands of clones in one place would otherwise test each against all the others as it is added).
/// Moving bodies keep Bullet's incremental updates, with their boxes stretched ahead along their motion
/// so a body at the usual speeds re-enters the tree every few steps rather than every step.
class BatchingBroadphase : public btDbvtBroadphase {
public:
    BatchingBroadphase();
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

private:
    bool _added = false;  // bodies joined since the last pair pass
};

/// Sphere against box by the closed form instead of the general convex solver (Bullet leaves it off by
/// default for an old fault that its current version no longer has); spheres resting on or inside boxes
/// otherwise run the penetration solver every step.
void UseSphereBoxContacts(btCollisionDispatcher& dispatcher);

/// Per-body settings: no sleeping (projectiles are always moving), and no gyroscopic term for bodies that
/// cannot turn.
void TuneBody(btRigidBody& body);

}  // namespace engine
