// Gameplay figures: a ×100 gate burst, loading the largest level, headless play speed of every level,
// and peak memory with 10,000 live projectiles. Run:
//   build/release/tools/gameplay_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "game/firing/FireManager.h"
#include "game/firing/MultiplierGateCollider.h"
#include "game/firing/PrefabManager.h"
#include "game/level/GameManager.h"
#include "game/firing/Gun.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "game/projectile/Projectile.h"
#include "game/shell/Managers.h"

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
    // Projectiles from the game's own template, facing +Z, far from the level's track.
    Projectile* Spawn(engine::Vec3 at) {
        engine::Object& spawn = eng->scene().CreateObject("Spawn");
        spawn.transform.SetPosition(at);
        Projectile* p = Managers::Prefabs->SpawnProjectile(spawn.transform);
        spawn.Destroy();
        p->_rb->SetUseGravity(false);
        return p;
    }
};

void GateBurst(benchmark::State& state) {
    Game g;
    const engine::Vec3 origin{300, 0, 0};
    g.eng->resources().AddFieldOverride("templates/MultiplierGate.json", "MultiplierGateCollider", "_multiplierVal", 100);
    g.eng->resources().ClearCache();  // the level already loaded the gate as authored
    auto gateTpl = g.eng->resources().LoadTemplate("templates/MultiplierGate.json");
    long clones = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Object& gate = gateTpl->Instantiate(g.eng->scene(), origin, engine::Quat(1, 0, 0, 0));
        std::vector<Projectile*> shots;
        for (int i = 0; i < 100; ++i)
            shots.push_back(g.Spawn(origin + engine::Vec3((static_cast<float>(i % 10) - 4.5f) * 0.35f, 0.5f, -0.05f * static_cast<float>(i / 10))));
        long before = static_cast<long>(g.eng->physics().bodyCount());
        state.ResumeTiming();
        g.eng->Frame(0.02f);  // one step: every shot enters the gate and is multiplied inside its handler
        state.PauseTiming();
        clones += static_cast<long>(g.eng->physics().bodyCount()) - before;
        gate.Destroy();
        for (engine::Transform* t : std::vector<engine::Transform*>(Managers::Prefabs->bulletParent()->children().begin(),
                                                                     Managers::Prefabs->bulletParent()->children().end()))
            t->gameObject().Destroy();
        g.eng->Frame(0.0f);
        state.ResumeTiming();
    }
    state.counters["clones/burst"] = static_cast<double>(clones) / static_cast<double>(state.iterations());
    state.counters["us/clone"] = benchmark::Counter(static_cast<double>(clones), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Part of the burst: building the projectile template alone, 9,900 times (objects, components, bodies).
void BuildClones(benchmark::State& state) {
    Game g;
    auto tpl = g.eng->resources().LoadTemplate("templates/Projectile.json");
    for (auto _ : state) {
        for (int i = 0; i < 9900; ++i)
            tpl->Instantiate(g.eng->scene(), engine::Vec3(300 + static_cast<float>(i % 100) * 0.01f, 0.5f, static_cast<float>(i / 100) * 0.01f),
                             engine::Quat(1, 0, 0, 0), Managers::Prefabs->bulletParent());
        state.PauseTiming();
        for (engine::Transform* t : std::vector<engine::Transform*>(Managers::Prefabs->bulletParent()->children().begin(),
                                                                     Managers::Prefabs->bulletParent()->children().end()))
            t->gameObject().Destroy();
        g.eng->Frame(0.0f);
        state.ResumeTiming();
    }
    state.counters["us/clone"] = benchmark::Counter(9900.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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

// Plays level n (1-based) from its load to its decision with a press held on the field, and reports
// how many times faster than real time the headless game ran.
void PlayLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double gameSeconds = 0, wallSeconds = 0;
    size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Game g("swarmshot-bench-level");
        g.eng->prefs().SetInt("LevelCount", level - 1);
        Managers::InitializeAll();
        g.eng->Frame(engine::Time::kHeadlessFrameTime);
        // Hold on the gun's body (off the draggable layer), so the press fires whatever the level's layout.
        Level* level = nullptr;
        for (engine::Transform* root : g.eng->scene().rootTransforms()) {
            std::vector<Level*> found;
            root->gameObject().GetComponentsInChildren<Level>(found);
            for (Level* l : found)
                if (!l->gameObject().destroyed()) level = l;
        }
        engine::Camera* cam = engine::Camera::main();
        if (!level || !level->mainGun() || !cam) {
            state.SkipWithError("no level with a gun and a camera");
            return;
        }
        engine::Vec3 s = cam->WorldToScreenPoint(level->mainGun()->transform().TransformPoint(engine::Vec3(0, 0.4f, 0)));
        g.eng->input().Post(engine::InputEvent::PointerDown(engine::Vec2(s.x, s.y)));
        float start = g.eng->time().time;
        auto t0 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        int frames = 0;
        while (!GameManager::IsLevelEnded && frames < 60 * 120) {
            g.eng->Frame(engine::Time::kHeadlessFrameTime);
            ++frames;
            peak = std::max(peak, g.eng->physics().bodyCount());
        }
        state.PauseTiming();
        if (!GameManager::IsLevelEnded) {
            state.SkipWithError("the level was not decided within two minutes of play");
            return;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds += g.eng->time().time - start;
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["peak_bodies"] = static_cast<double>(peak);
}

void PeakMemory10k(benchmark::State& state) {
    for (auto _ : state) {
        Game g("swarmshot-bench-memory");
        for (int i = 0; i < 10000; ++i) {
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

BENCHMARK(GateBurst)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BuildClones)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LoadLargestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayLevel)->DenseRange(1, 20)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PeakMemory10k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
