// One fixed physics step with 5,000 live projectile bodies crossing five triggers, through our physics
// layer and in bare Bullet, set up the same way. Run:
//   build/release/tools/physics_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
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
#include "engine/physics/SphereCollider.h"
#include "tools/bench/Laps.h"
#include "tools/bench/TunedBulletWorld.h"

namespace {

constexpr int kBodies = 5000;
constexpr int kTriggers = 5;
constexpr float kSpeed = 6.0f;
constexpr float kRadius = 0.2f;
constexpr int kStepsPerLap = 100;  // bodies are sent back to the start after this many steps

// Body i starts on a grid in X/Y, all flying along +Z through trigger slabs at z = 2, 4, ... 10.
engine::Vec3 StartOf(int i) {
    return {static_cast<float>(i % 70) * 0.5f - 17.5f, static_cast<float>(i / 70) * 0.5f, -1.0f};
}
engine::Vec3 TriggerAt(int k) { return {0, 18, 2.0f + 2.0f * static_cast<float>(k)}; }
const engine::Vec3 kTriggerSize{40, 40, 0.6f};

// Counts entries, so the events have a receiver as in the game.
class EntryCounter : public engine::Component {
public:
    static inline long entries = 0;
    void OnTriggerEnter(engine::Collider&) override { ++entries; }
};

void OurLayer(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "swarmshot-bench";
    std::filesystem::create_directories(dir);
    engine::Engine eng({dir, dir, true});
    eng.physics().SetLayerCollision(8, 8, false);
    auto& scene = eng.scene();
    for (int k = 0; k < kTriggers; ++k) {
        engine::Object& t = scene.CreateObject("Trigger");
        t.transform.SetPosition(TriggerAt(k));
        auto* box = t.AddComponent<engine::BoxCollider>();
        box->SetSize(kTriggerSize);
        box->SetIsTrigger(true);
        t.AddComponent<EntryCounter>();
    }
    engine::Object& parent = scene.CreateObject("Bullets");
    std::vector<engine::Object*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        engine::Object& b = scene.CreateObject("Projectile", &parent.transform);
        b.SetLayer(8);
        b.transform.SetPosition(StartOf(i));
        b.AddComponent<engine::SphereCollider>()->SetRadius(kRadius);
        auto* rb = b.AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetConstraints(engine::FreezeRotation);
        bodies.push_back(&b);
    }
    auto relaunch = [&] {
        for (int i = 0; i < kBodies; ++i) {
            bodies[static_cast<size_t>(i)]->transform.SetPosition(StartOf(i));
            bodies[static_cast<size_t>(i)]->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, kSpeed});
        }
    };
    relaunch();
    eng.Frame(0);  // first-frame handlers
    long frame = 1;
    EntryCounter::entries = 0;
    // The settling step after a relaunch is off the clock, so its entries are not counted either.
    long step = bench::RunLaps(state, kStepsPerLap, [&] { eng.physics().Step(0.02f, frame++); }, relaunch, [&] {
        long counted = EntryCounter::entries;
        eng.physics().Step(0.02f, frame++);
        EntryCounter::entries = counted;
    });
    state.counters["entries/step"] = benchmark::Counter(static_cast<double>(EntryCounter::entries) / static_cast<double>(step));
}

// Set up as our layer sets Bullet up (engine/physics/BulletTuning.h).
void BareBullet(benchmark::State& state) {
    bench::TunedBulletWorld tuned;
    btDiscreteDynamicsWorld& world = tuned.world;
    world.setGravity(btVector3(0, -9.81f, 0));
    const int projectileGroup = 1 << 8, triggerGroup = 1;

    btBoxShape slab(btVector3(kTriggerSize.x / 2, kTriggerSize.y / 2, kTriggerSize.z / 2));
    std::vector<engine::Vec3> at;
    for (int k = 0; k < kTriggers; ++k) at.push_back(TriggerAt(k));
    auto triggers = bench::AddTriggerSlabs(world, slab, at, triggerGroup, projectileGroup);
    btSphereShape ball(kRadius);
    btVector3 inertia;
    ball.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBodies; ++i) {
        auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &ball, inertia));
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
        b->setAngularFactor(btVector3(0, 0, 0));
        engine::TuneBody(*b);
        world.addRigidBody(b.get(), projectileGroup, triggerGroup);  // projectiles never meet each other
        bodies.push_back(std::move(b));
    }
    bench::RunLaps(state, kStepsPerLap, [&] { world.stepSimulation(0.02f, 0); }, [&] {
        for (int i = 0; i < kBodies; ++i) bench::Launch(*bodies[static_cast<size_t>(i)], StartOf(i), kSpeed);
    });
}

}  // namespace

BENCHMARK(OurLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BareBullet)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
