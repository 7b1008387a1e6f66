// Gameplay figures: a ×100 gate burst and the frames after it, building the projectile template, loading
// the largest level, every level played with its committed winning setting, and peak memory with and
// without 10,000 live projectiles. Run:
//   build/release/tools/gameplay_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletTuning.h"
#include "engine/physics/Rigidbody.h"
#include "game/firing/PrefabManager.h"
#include "game/projectile/Projectile.h"
#include "game/shell/Managers.h"
#include "tools/levels/Autoplay.h"
#include "tools/bench/TunedBulletWorld.h"

namespace fs = std::filesystem;

namespace {

// The game scene of the shipped content, booted headless with its managers and level 1.
struct Game {
    std::unique_ptr<engine::Engine> eng;
    explicit Game(const std::string& dataName = "swarmshot-bench-play") {
        engine::Log::SetQuiet(true);
        auto data = fs::temp_directory_path() / dataName;
        fs::remove_all(data);
        fs::create_directories(data);
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{SWARMSHOT_CONTENT_DIR, data, true});
        eng->LoadScene("scenes/Game.json");
        eng->Frame(engine::Time::kHeadlessFrameTime);
    }
    // Projectiles from the game's own template, facing +Z, far from the level's track. One spawn point
    // moved for each shot, as the game's muzzle is one object: an object per shot, destroyed only at the
    // end of the frame, would still be alive in a burst or a memory peak and be counted as the shots'.
    Projectile* Spawn(engine::Vec3 at) {
        engine::Object* point = _spawnPoint.Get();
        if (!point) {
            point = &eng->scene().CreateObject("Spawn");
            _spawnPoint = point->Weak();
        }
        point->transform.SetPosition(at);
        Projectile* p = Managers::Prefabs->SpawnProjectile(point->transform);
        p->_rb->SetUseGravity(false);
        return p;
    }

private:
    engine::WeakRef<engine::Object> _spawnPoint;
};

// A ×100 gate met by 100 projectiles in one step, over a floor: the burst frame (the step in which the
// gate makes 9,900 clones) and the 30 frames of play after it are on the clock, one iteration a burst.
constexpr int kFramesAfterBurst = 30;
double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void GateBurst(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Game g;
    const engine::Vec3 origin{300, 0, 0};
    engine::Object& floor = g.eng->scene().CreateObject("BurstFloor");
    floor.transform.SetPosition(origin + engine::Vec3(0, -0.1f, 10));
    floor.AddComponent<engine::BoxCollider>()->SetSize({30, 0.2f, 40});
    g.eng->resources().AddFieldOverride("templates/MultiplierGate.json", "MultiplierGateCollider", "_multiplierVal", 100);
    g.eng->resources().ClearCache();  // the level already loaded the gate as authored
    auto gateTpl = g.eng->resources().LoadTemplate("templates/MultiplierGate.json");
    long clones = 0;
    std::vector<double> burstMs, worstAfterMs, afterMs;
    double live = 0;
    for (auto _ : state) {
        engine::Object& gate = gateTpl->Instantiate(g.eng->scene(), origin, engine::Quat(1, 0, 0, 0));
        for (int i = 0; i < 100; ++i) {
            Projectile* p = g.Spawn(origin + engine::Vec3((static_cast<float>(i % 10) - 4.5f) * 0.35f, 0.5f, -0.05f * static_cast<float>(i / 10)));
            p->SetVelocity({0, 0, 5});
        }
        long before = static_cast<long>(g.eng->physics().bodyCount());
        auto t0 = Clock::now();
        g.eng->Frame(0.02f);  // one step: every shot enters the gate and is multiplied inside its handler
        auto t1 = Clock::now();
        clones += static_cast<long>(g.eng->physics().bodyCount()) - before;
        double worst = 0;
        for (int f = 0; f < kFramesAfterBurst; ++f) {
            auto f0 = Clock::now();
            g.eng->Frame(engine::Time::kHeadlessFrameTime);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
            afterMs.push_back(ms);
            worst = std::max(worst, ms);
        }
        auto t2 = Clock::now();
        live = static_cast<double>(g.eng->physics().bodyCount());
        burstMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        worstAfterMs.push_back(worst);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        gate.Destroy();
        for (engine::Transform* t : std::vector<engine::Transform*>(Managers::Prefabs->bulletParent()->children().begin(),
                                                                     Managers::Prefabs->bulletParent()->children().end()))
            t->gameObject().Destroy();
        g.eng->Frame(0.0f);
    }
    const double perBurst = static_cast<double>(clones) / static_cast<double>(state.iterations());
    state.counters["clones/burst"] = perBurst;
    state.counters["burst_frame_ms"] = Median(burstMs);
    state.counters["us/clone"] = Median(burstMs) * 1000.0 / perBurst;
    state.counters["worst_after_ms"] = *std::max_element(worstAfterMs.begin(), worstAfterMs.end());
    state.counters["median_after_ms"] = Median(afterMs);
    state.counters["bodies_after"] = live;  // bodies in play after the 30 frames
}

// Part of the burst: building the projectile template alone, 9,900 times (objects, components, bodies).
// BuildClones/0 builds them live, as a gate does; BuildClones/1 under an inactive parent, so that no
// creation or enable handler runs and no body joins the world: the copy alone, without its activation.
void BuildClones(benchmark::State& state) {
    Game g;
    const bool inactive = state.range(0) == 1;
    auto tpl = g.eng->resources().LoadTemplate("templates/Projectile.json");
    engine::Object& parked = g.eng->scene().CreateObject("Parked");
    parked.SetActive(false);
    engine::Transform* parent = inactive ? &parked.transform : Managers::Prefabs->bulletParent();
    for (auto _ : state) {
        for (int i = 0; i < 9900; ++i)
            tpl->Instantiate(g.eng->scene(), engine::Vec3(300 + static_cast<float>(i % 100) * 0.01f, 0.5f, static_cast<float>(i / 100) * 0.01f),
                             engine::Quat(1, 0, 0, 0), parent);
        state.PauseTiming();
        for (engine::Transform* t : std::vector<engine::Transform*>(parent->children().begin(), parent->children().end()))
            t->gameObject().Destroy();
        g.eng->Frame(0.0f);
        state.ResumeTiming();
    }
    state.SetLabel(inactive ? "copy only" : "copy and activation");
    state.counters["us/clone"] = benchmark::Counter(9900.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The part of a live copy that is the body joining the world, apart: 9,900 sphere bodies at the copies'
// places added to a bare Bullet world set up as ours is (engine/physics/BulletTuning.h), per body.
void JoinBodies(benchmark::State& state) {
    bench::TunedBulletWorld tuned;
    btDiscreteDynamicsWorld& world = tuned.world;
    btSphereShape ball(0.25f);
    btVector3 inertia;
    ball.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < 9900; ++i) {
        auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &ball, inertia));
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                         btVector3(300 + static_cast<float>(i % 100) * 0.01f, 0.5f, static_cast<float>(i / 100) * 0.01f)));
        engine::TuneBody(*b);
        bodies.push_back(std::move(b));
    }
    for (auto _ : state) {
        for (auto& b : bodies) world.addRigidBody(b.get(), 1 << 8, ~0);
        state.PauseTiming();
        for (auto& b : bodies) world.removeRigidBody(b.get());
        state.ResumeTiming();
    }
    state.counters["us/body"] = benchmark::Counter(9900.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LoadLargestLevel(benchmark::State& state) {
    Game g;
    // The largest level template by file size.
    fs::path largest;
    std::uintmax_t size = 0;
    for (auto& e : fs::recursive_directory_iterator(fs::path(SWARMSHOT_CONTENT_DIR) / "Levels"))
        if (e.is_regular_file() && e.path().extension() == ".json" && e.file_size() > size) size = e.file_size(), largest = e.path();
    std::string rel = fs::relative(largest, SWARMSHOT_CONTENT_DIR).string();
    for (auto _ : state) {
        state.PauseTiming();
        g.eng->resources().ClearCache();
        state.ResumeTiming();
        engine::Object& level = g.eng->resources().LoadTemplate(rel)->Instantiate(g.eng->scene(), engine::Vec3(500, 0, 0), engine::Quat(1, 0, 0, 0));
        state.PauseTiming();
        level.Destroy();
        g.eng->Frame(0.0f);
        state.ResumeTiming();
    }
    state.SetLabel(rel);
}

// Plays level n (1-based) with its committed winning setting (content/Levels/solutions.json) through the
// level tools' autoplay, which places the pieces as a drag would and holds on the gun: from the level's
// creation to its decision on the clock, as times faster than real time, with its slowest frame.
void PlayLevel(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    engine::Log::SetQuiet(true);
    levels::AutoplayOptions options;
    options.contentRoot = SWARMSHOT_CONTENT_DIR;
    std::ifstream file(fs::path(SWARMSHOT_CONTENT_DIR) / "Levels" / "solutions.json");
    const nlohmann::json solutions = nlohmann::json::parse(file, nullptr, false);
    std::vector<levels::Piece> pieces;
    levels::PlayLevel(options, number, std::nullopt, &pieces);  // the authored run names the pieces
    std::string why;
    std::optional<levels::Setting> setting = levels::StoredSetting(solutions, number, pieces, why);
    if (!pieces.empty() && !setting) {
        state.SkipWithError(("no committed winning setting: " + why).c_str());
        return;
    }
    double gameSeconds = 0, wallSeconds = 0, slowest = 0;
    std::vector<double> frames;
    levels::RunResult r;
    for (auto _ : state) {
        std::vector<double> run;
        options.frameSeconds = &run;
        r = levels::PlayLevel(options, number, setting);
        if (!r.error.empty() || !r.decided) {
            state.SkipWithError(r.error.empty() ? "the level was not decided" : r.error.c_str());
            return;
        }
        double wall = 0;
        for (double s : run) wall += s, slowest = std::max(slowest, s);
        state.SetIterationTime(wall);
        wallSeconds += wall;
        gameSeconds += r.time;
        frames.insert(frames.end(), run.begin(), run.end());
    }
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["most_in_play"] = r.mostInPlay;
    state.counters["shots"] = r.shots;
    state.counters["arrivals"] = r.arrivals;
    state.counters["win"] = r.win ? 1 : 0;
    state.counters["slowest_frame_ms"] = slowest * 1000.0;
    state.counters["median_frame_ms"] = Median(frames) * 1000.0;
}

// Peak memory of a process with N live projectiles flying for a second; run each N in a process of its
// own (the peak is the process's), and the difference between N = 10,000 and N = 0 is the projectiles'.
void PeakMemory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Game g("swarmshot-bench-memory");
        for (int i = 0; i < n; ++i) {
            Projectile* p = g.Spawn({400 + static_cast<float>(i % 100) * 0.6f, 0.5f, static_cast<float>(i / 100) * 0.6f});
            p->SetVelocity({0, 0, 5});
        }
        for (int f = 0; f < 60; ++f) g.eng->Frame(engine::Time::kHeadlessFrameTime);
        benchmark::DoNotOptimize(g.eng->physics().bodyCount());
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace

BENCHMARK(GateBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BuildClones)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(JoinBodies)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LoadLargestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayLevel)->DenseRange(1, 20)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(PeakMemory)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
