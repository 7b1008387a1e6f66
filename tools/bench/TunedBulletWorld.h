#pragma once
// A bare Bullet world set up as our physics layer sets Bullet up (engine/physics/BulletTuning.h): the
// benchmarks' side-by-side reference. Members are declared in the order Bullet needs them built.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletTuning.h"

namespace bench {

struct TunedBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    engine::BatchingBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    TunedBulletWorld() { engine::UseSphereBoxContacts(dispatcher); }
};

}  // namespace bench
