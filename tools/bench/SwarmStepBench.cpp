// The two solvers side by side in one run, on the game's own projectile template and game scene: the
// swarm's path (arg 1) and Bullet for every body (arg 0, PhysicsWorld::SetSwarmPath(false)).
//   Flight/N/path: one game frame (physics and game logic, no rendering) with N projectiles rolling on a
//     floor through ten trigger slabs; counters: us per projectile-frame, heap bytes in use per projectile
//     (the whole projectile: objects, components, physics; mallinfo2 before and after making them), and
//     the bytes the swarm's solver and its level hold per body on the swarm's path.
//   Burst/path: a x100 gate meets 100 shots in one step (9,900 clones); the clock runs over that frame and
//     each of the 30 after it; counters: the burst frame, the slowest and the median of the 30 after, and
//     which frame after it the slowest was.
//   build/release/tools/swarm_step_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/firing/PrefabManager.h"
#include "game/projectile/Projectile.h"
#include "game/shell/Managers.h"
#include "tools/bench/Laps.h"

namespace fs = std::filesystem;

namespace {

constexpr float kSpeed = 5.0f;
constexpr float kRadius = 0.25f;
constexpr int kLanes = 80;
constexpr float kSpacing = 0.6f;
constexpr int kFramesPerLap = 100;
constexpr int kTriggers = 10;

class EntryCounter : public engine::Component {
public:
    static inline long entries = 0;
    void OnTriggerEnter(engine::Collider&) override { ++entries; }
};

engine::Object& Box(engine::Scene& scene, engine::Vec3 at, engine::Vec3 size, bool trigger) {
    engine::Object& o = scene.CreateObject(trigger ? "Trigger" : "Floor");
    if (trigger) o.SetLayer(2);
    o.transform.SetPosition(at);
    auto* box = o.AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return o;
}

void Flight(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool swarm = state.range(1) != 0;
    engine::Log::SetQuiet(true);
    auto data = fs::temp_directory_path() / "swarmshot-bench-swarm";
    fs::create_directories(data);
    engine::Engine eng({SWARMSHOT_CONTENT_DIR, data, true});
    eng.physics().SetLayerCollision(8, 8, false);
    eng.physics().SetSwarmPath(swarm);
    auto& scene = eng.scene();
    Box(scene, {0, -0.5f, -50}, {60, 1, 200}, false);
    for (int k = 0; k < kTriggers; ++k)
        Box(scene, {0, 1, 15.0f - 10.0f * static_cast<float>(k)}, {60, 2, 0.6f}, true).AddComponent<EntryCounter>();
    engine::Object& parent = scene.CreateObject("Bullets");
    auto tpl = eng.resources().LoadTemplate("templates/Projectile.json");
    auto start = [](int i) {
        return engine::Vec3((static_cast<float>(i % kLanes) - kLanes / 2.0f) * kSpacing, kRadius,
                            -1.0f - static_cast<float>(i / kLanes) * kSpacing);
    };
    std::vector<engine::Rigidbody*> bodies;
    bodies.reserve(static_cast<size_t>(n));
    const auto heapBefore = static_cast<double>(mallinfo2().uordblks);
    for (int i = 0; i < n; ++i)
        bodies.push_back(tpl->Instantiate(scene, start(i), engine::Quat(1, 0, 0, 0), &parent.transform).GetComponent<engine::Rigidbody>());
    auto relaunch = [&] {
        for (int i = 0; i < n; ++i) {
            bodies[static_cast<size_t>(i)]->transform().SetPosition(start(i));
            bodies[static_cast<size_t>(i)]->SetVelocity({0, 0, kSpeed});
        }
    };
    relaunch();
    eng.Frame(0);
    const double heapPerProjectile = (static_cast<double>(mallinfo2().uordblks) - heapBefore) / n;
    if (eng.physics().swarmBodyCount() != (swarm ? static_cast<size_t>(n) : 0u)) {
        state.SkipWithError("the projectiles are not on the path asked for");
        return;
    }
    EntryCounter::entries = 0;
    long frames = bench::RunLaps(state, kFramesPerLap, [&] { eng.Frame(0.02f); }, relaunch, [&] {
        long counted = EntryCounter::entries;
        eng.Frame(0.02f);
        EntryCounter::entries = counted;
    });
    state.counters["entries/frame"] = static_cast<double>(EntryCounter::entries) / static_cast<double>(frames);
    state.counters["us/projectile"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(frames),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_B/projectile"] = heapPerProjectile;
    state.counters["swarm_B/body"] = swarm ? static_cast<double>(eng.physics().swarmMemoryBytes()) / n : 0.0;
}

void Burst(benchmark::State& state) {
    const bool swarm = state.range(0) != 0;
    engine::Log::SetQuiet(true);
    auto data = fs::temp_directory_path() / "swarmshot-bench-swarm-burst";
    fs::remove_all(data);
    fs::create_directories(data);
    engine::Engine eng({SWARMSHOT_CONTENT_DIR, data, true});
    eng.LoadScene("scenes/Game.json");
    eng.Frame(engine::Time::kHeadlessFrameTime);
    eng.physics().SetSwarmPath(swarm);
    const engine::Vec3 origin{300, 0, 0};  // far from the level's track, on a floor of its own
    Box(eng.scene(), origin + engine::Vec3(0, -0.5f, 50), {60, 1, 200}, false);
    eng.resources().AddFieldOverride("templates/MultiplierGate.json", "MultiplierGateCollider", "_multiplierVal", 100);
    eng.resources().ClearCache();
    auto gateTpl = eng.resources().LoadTemplate("templates/MultiplierGate.json");
    std::vector<double> burstMs, worstMs, worstAt, medianMs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        engine::Object& gate = gateTpl->Instantiate(eng.scene(), origin, engine::Quat(1, 0, 0, 0));
        for (int i = 0; i < 100; ++i) {
            engine::Object& spawn = eng.scene().CreateObject("Spawn");
            spawn.transform.SetPosition(origin + engine::Vec3((static_cast<float>(i % 10) - 4.5f) * 0.35f, kRadius,
                                                              -0.05f * static_cast<float>(i / 10)));
            Managers::Prefabs->SpawnProjectile(spawn.transform)->Launch();
            spawn.Destroy();
        }
        std::vector<double> ms;
        for (int f = 0; f < 31; ++f) {
            auto t0 = Clock::now();
            eng.Frame(0.02f);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        state.SetIterationTime(std::accumulate(ms.begin(), ms.end(), 0.0) / 1000.0);
        burstMs.push_back(ms[0]);
        std::vector<double> after(ms.begin() + 1, ms.end());
        auto worst = std::max_element(after.begin(), after.end());
        worstMs.push_back(*worst);
        worstAt.push_back(static_cast<double>(worst - after.begin() + 1));
        std::nth_element(after.begin(), after.begin() + 15, after.end());
        medianMs.push_back(after[15]);
        state.PauseTiming();
        gate.Destroy();
        for (engine::Transform* t : std::vector<engine::Transform*>(Managers::Prefabs->bulletParent()->children().begin(),
                                                                     Managers::Prefabs->bulletParent()->children().end()))
            t->gameObject().Destroy();
        eng.Frame(0.0f);
        state.ResumeTiming();
    }
    auto mean = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()); };
    state.counters["burst_ms"] = mean(burstMs);
    state.counters["worst_after_ms"] = mean(worstMs);
    state.counters["worst_after_at"] = mean(worstAt);  // which of the 30 frames, on average
    state.counters["median_after_ms"] = mean(medianMs);
}

}  // namespace

BENCHMARK(Flight)->ArgsProduct({{1000, 10000}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(Burst)->Arg(1)->Arg(0)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
