#pragma once
// The loop every flight benchmark shares: one timed step per iteration, and after each lap every body
// goes back to its start, off the clock with the step that follows it, so the bodies keep crossing the
// same triggers.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace bench {

/// Runs step() once per iteration and relaunch() after every lapLength steps; returns the steps run.
/// After each relaunch settle() runs once off the clock: the teleport back re-files every body in the
/// broadphase at once, which is not flight. settle must not touch the benchmark's timer.
template <class Step, class Relaunch, class Settle>
long RunLaps(benchmark::State& state, int lapLength, Step step, Relaunch relaunch, Settle settle) {
    relaunch();
    settle();
    long steps = 0;
    for (auto _ : state) {
        step();
        if (++steps % lapLength == 0) {
            state.PauseTiming();
            relaunch();
            settle();
            state.ResumeTiming();
        }
    }
    return steps;
}

/// The same, settling with one more step.
template <class Step, class Relaunch>
long RunLaps(benchmark::State& state, int lapLength, Step step, Relaunch relaunch) {
    return RunLaps(state, lapLength, step, relaunch, step);
}

/// Static trigger slabs of one shape in a bare Bullet world, one at each of `at`.
template <class Positions>
std::vector<std::unique_ptr<btCollisionObject>> AddTriggerSlabs(btCollisionWorld& world, btCollisionShape& slab,
                                                                const Positions& at, int group, int mask) {
    std::vector<std::unique_ptr<btCollisionObject>> triggers;
    for (engine::Vec3 p : at) {
        auto t = std::make_unique<btCollisionObject>();
        t->setCollisionShape(&slab);
        t->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        t->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(t.get(), group, mask);
        triggers.push_back(std::move(t));
    }
    return triggers;
}

/// Puts a bare Bullet body back at p, flying along +Z at speed.
inline void Launch(btRigidBody& b, engine::Vec3 p, float speed) {
    b.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    b.setLinearVelocity(btVector3(0, 0, speed));
    b.activate(true);
}

}  // namespace bench
