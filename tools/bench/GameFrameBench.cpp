// One game frame (input, fixed step, contact events, frame handlers, routines, tweens, destruction; no
// rendering) with N live projectiles from the shipped template rolling on a floor through a level's
// worth of triggers, and the same bodies, floor and triggers in bare Bullet with the same step.
// Frames are 0.02 s long, so each holds exactly one physics step, as the bare world's does. Floor/N is
// the same bodies and geometry in the least a purpose-built step can do (tools/bench/FloorStep.h).
//   build/release/tools/game_frame_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletTuning.h"
#include "engine/physics/Rigidbody.h"
#include "tools/bench/FloorStep.h"
#include "tools/bench/Laps.h"

namespace {

constexpr float kSpeed = 5.0f;   // the shipped forward speed
constexpr float kRadius = 0.25f;  // the shipped projectile
constexpr int kLanes = 80;
constexpr float kSpacing = 0.6f;
constexpr int kFramesPerLap = 100;  // 10 units of travel, then every body goes back to its start
constexpr int kTriggers = 10;

engine::Vec3 StartOf(int i) {
    return {(static_cast<float>(i % kLanes) - kLanes / 2.0f) * kSpacing, kRadius, -1.0f - static_cast<float>(i / kLanes) * kSpacing};
}
// Slabs across the track every 10 units, so each body crosses one per lap wherever it starts.
engine::Vec3 TriggerAt(int k) { return {0, 1, 15.0f - 10.0f * static_cast<float>(k)}; }
const engine::Vec3 kTriggerSize{60, 2, 0.6f};
const engine::Vec3 kFloorSize{60, 1, 200};
const engine::Vec3 kFloorAt{0, -0.5f, -50};

class EntryCounter : public engine::Component {
public:
    static inline long entries = 0;
    void OnTriggerEnter(engine::Collider&) override { ++entries; }
};

void OurGame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Log::SetQuiet(true);
    auto data = std::filesystem::temp_directory_path() / "swarmshot-bench-data";
    std::filesystem::create_directories(data);
    engine::Engine eng({SWARMSHOT_CONTENT_DIR, data, true});
    eng.physics().SetLayerCollision(8, 8, false);
    auto& scene = eng.scene();
    engine::Object& floor = scene.CreateObject("Floor");
    floor.transform.SetPosition(kFloorAt);
    floor.AddComponent<engine::BoxCollider>()->SetSize(kFloorSize);
    for (int k = 0; k < kTriggers; ++k) {
        engine::Object& t = scene.CreateObject("Trigger");
        t.SetLayer(2);
        t.transform.SetPosition(TriggerAt(k));
        auto* box = t.AddComponent<engine::BoxCollider>();
        box->SetSize(kTriggerSize);
        box->SetIsTrigger(true);
        t.AddComponent<EntryCounter>();
    }
    engine::Object& parent = scene.CreateObject("Bullets");
    auto tpl = eng.resources().LoadTemplate("templates/Projectile.json");
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < n; ++i)
        bodies.push_back(tpl->Instantiate(scene, StartOf(i), engine::Quat(1, 0, 0, 0), &parent.transform).GetComponent<engine::Rigidbody>());
    auto relaunch = [&] {
        for (int i = 0; i < n; ++i) {
            bodies[static_cast<size_t>(i)]->transform().SetPosition(StartOf(i));
            bodies[static_cast<size_t>(i)]->SetVelocity({0, 0, kSpeed});
        }
    };
    relaunch();
    eng.Frame(0);
    EntryCounter::entries = 0;
    // The settling frame after a relaunch is off the clock, so its entries are not counted either.
    long frames = bench::RunLaps(state, kFramesPerLap, [&] { eng.Frame(0.02f); }, relaunch, [&] {
        long counted = EntryCounter::entries;
        eng.Frame(0.02f);
        EntryCounter::entries = counted;
    });
    state.counters["entries/frame"] = static_cast<double>(EntryCounter::entries) / static_cast<double>(frames);
}

// default: Bullet as it comes. tuned: set up as our layer sets it up (engine/physics/BulletTuning.h: the
// batching broadphase with boxes stretched along the motion, sphere-box contacts in closed form, no
// sleeping, no gyroscopic term for bodies that cannot turn).
void BareBullet(benchmark::State& state, bool tuned) {
    const int n = static_cast<int>(state.range(0));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    if (tuned) engine::UseSphereBoxContacts(dispatcher);
    std::unique_ptr<btBroadphaseInterface> broadphase;
    if (tuned) broadphase = std::make_unique<engine::BatchingBroadphase>();
    else broadphase = std::make_unique<btDbvtBroadphase>();
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, broadphase.get(), &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    const int projectiles = 1 << 8, others = 1 | (1 << 2);

    btBoxShape floorShape(btVector3(kFloorSize.x / 2, kFloorSize.y / 2, kFloorSize.z / 2));
    btCollisionObject floor;
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(kFloorAt.x, kFloorAt.y, kFloorAt.z)));
    world.addCollisionObject(&floor, 1, projectiles);
    btBoxShape slab(btVector3(kTriggerSize.x / 2, kTriggerSize.y / 2, kTriggerSize.z / 2));
    std::vector<engine::Vec3> at;
    for (int k = 0; k < kTriggers; ++k) at.push_back(TriggerAt(k));
    auto triggers = bench::AddTriggerSlabs(world, slab, at, 1 << 2, projectiles);
    btSphereShape ball(kRadius);
    btVector3 inertia;
    ball.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < n; ++i) {
        auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &ball, inertia));
        b->setCcdMotionThreshold(kRadius * 0.5f);
        b->setCcdSweptSphereRadius(kRadius * 0.8f);
        b->setAngularFactor(btVector3(0, 0, 0));  // the projectile slides and never turns
        b->setFriction(0);
        if (tuned) engine::TuneBody(*b);
        world.addRigidBody(b.get(), projectiles, others);
        bodies.push_back(std::move(b));
    }
    bench::RunLaps(state, kFramesPerLap, [&] { world.stepSimulation(0.02f, 0); }, [&] {
        for (int i = 0; i < n; ++i) bench::Launch(*bodies[static_cast<size_t>(i)], StartOf(i), kSpeed);
    });
}

void BareBulletDefault(benchmark::State& state) { BareBullet(state, false); }
void BareBulletTuned(benchmark::State& state) { BareBullet(state, true); }

// The same floor, slabs and bodies in the floor step: spheres flying at the same speed under gravity,
// resting on the floor (friction 0, as the bare world's pairs have it), entering the slabs.
void Floor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<bench::FloorStep::Box> boxes;
    boxes.push_back({kFloorAt - kFloorSize * 0.5f, kFloorAt + kFloorSize * 0.5f});
    for (int k = 0; k < kTriggers; ++k) boxes.push_back({TriggerAt(k) - kTriggerSize * 0.5f, TriggerAt(k) + kTriggerSize * 0.5f, true});
    bench::FloorStep world(boxes, kRadius, {0, -9.81f, 0});
    for (int i = 0; i < n; ++i) world.Add(StartOf(i), {0, 0, kSpeed});
    long entries = 0;
    long frames = bench::RunLaps(state, kFramesPerLap, [&] { entries += world.Step(0.02f); }, [&] {
        for (int i = 0; i < n; ++i) world.Set(static_cast<size_t>(i), StartOf(i), {0, 0, kSpeed});
    }, [&] { world.Step(0.02f); });
    benchmark::DoNotOptimize(world.written.data());
    state.counters["entries/frame"] = static_cast<double>(entries) / static_cast<double>(frames);
}

}  // namespace

BENCHMARK(OurGame)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BareBulletDefault)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BareBulletTuned)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
