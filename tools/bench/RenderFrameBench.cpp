// The whole frame with the renderer's CPU side: the shipped game scene with level 1, N live projectiles
// from the shipped template flying down the track in stacked sheets, in the game camera's view, drawn by
// the GL renderer into a hidden window of SDL's offscreen driver. A timed iteration is one game frame
// (0.02 s, so one physics step) including the renderer's scene walk, instance buffers and GL calls;
// glFinish then runs off the clock, so the rasteriser threads' drawing is not counted. (Mesa's software
// GL shades vertices inside the draw calls, on this thread: that part is counted, in the GL calls.)
//   build/release/tools/render_frame_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// WholeFrame/N counters, per frame: frame_ms (the whole frame), render_cpu_ms (the renderer's part),
// gather_ms (of that, the draw list: scene walk, culling, shadow rays, instance data; the rest is GL
// calls), draw_calls, mesh_draws (the instanced ones), instances (mesh instances drawn) and lost
// (projectiles a piece of the level killed: should be 0). FrameBudget: max_projectiles_16ms, the most
// projectiles whose median frame stays within 16.7 ms. Antialiasing/k: the cost of each way of smoothing
// edges (below). RENDER_FRAME_BENCH_SHOT=prefix saves
// prefix_N.png of one frame per N.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "game/firing/PrefabManager.h"
#include "game/projectile/Projectile.h"
#include "game/shell/Managers.h"
#include "tools/bench/Laps.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kSpeed = 5.0f;      // the shipped forward speed
constexpr int kFramesPerLap = 25;   // 2.5 units down the track, then back to the start
constexpr int kWarmFrames = 5;      // first uploads and start handlers, off the clock
// Sheets of columns across the track and rows along it, stacked above its gate and its destination.
constexpr int kColumns = 16, kRows = 50;
constexpr float kSpacing = 0.36f, kFirstZ = -1.0f, kFirstHeight = 3.0f, kLayerStep = 0.5f;

// What the renderer did in one frame.
struct RenderFigures {
    double ms = 0, gatherMs = 0, drawCalls = 0, meshDraws = 0, instances = 0;
    RenderFigures& operator+=(const RenderFigures& o) {
        ms += o.ms, gatherMs += o.gatherMs, drawCalls += o.drawCalls, meshDraws += o.meshDraws, instances += o.instances;
        return *this;
    }
};

// Passes the frame's render on to the GL renderer and keeps what the last one took.
class TimedRenderer : public engine::Renderer {
public:
    explicit TimedRenderer(engine::GlRenderer& gl) : _gl(gl) {}
    void Render(engine::Engine& engine) override {
        auto t0 = Clock::now();
        _gl.Render(engine);
        last.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        last.gatherMs = _gl.stats().gatherMs;
        last.drawCalls = _gl.stats().drawCalls;
        last.meshDraws = _gl.stats().meshDraws;
        last.instances = static_cast<double>(_gl.stats().meshInstances);
    }
    RenderFigures last;

private:
    engine::GlRenderer& _gl;
};

// The game scene of the shipped content with its managers and level 1, rendered offscreen.
struct RenderedGame {
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<TimedRenderer> timed;
    std::vector<Projectile*> shots;

    // The context's own samples by default, as a window has them: the renderer's multisampled framebuffer
    // (what an offscreen run takes by itself) is resolved by a blit that waits for the rasteriser threads
    // inside the frame, which this benchmark leaves off the clock. Antialiasing/k measures each way whole.
    explicit RenderedGame(engine::Antialiasing antialiasing = engine::Antialiasing::ContextSamples) {
        engine::Log::SetQuiet(true);
        // As headless runs do. (Animation phases still follow instance ids, which count on across boots.)
        engine::Random::Seed(0);
        auto data = fs::temp_directory_path() / "swarmshot-bench-render";
        fs::remove_all(data);
        fs::create_directories(data);
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{SWARMSHOT_CONTENT_DIR, data, true});
        engine::WindowConfig wc;
        wc.offscreen = true;
        wc.width = eng->config().screenWidth;
        wc.height = eng->config().screenHeight;
        wc.antialiasing = antialiasing;
        std::string error;
        window = engine::Window::Open(wc, error);
        if (!window) throw std::runtime_error("no offscreen GL context: " + error);
        timed = std::make_unique<TimedRenderer>(window->renderer());
        eng->SetRenderer(timed.get());
        eng->SetScreenSize(window->drawableWidth(), window->drawableHeight());
        eng->LoadScene("scenes/Game.json");
        eng->Frame(engine::Time::kHeadlessFrameTime);
    }
    ~RenderedGame() {
        eng->SetRenderer(nullptr);
        window.reset();  // the renderer's GL objects go while the context lives
    }

    // Layer by layer, flat sheets over level 1's track (x -3..3, z -1.5..21.5), clear of its pieces.
    static engine::Vec3 StartOf(size_t i) {
        const size_t perLayer = kColumns * kRows;
        float x = (static_cast<float>(i % kColumns) - (kColumns - 1) / 2.0f) * kSpacing;
        float z = kFirstZ + static_cast<float>(i / kColumns % kRows) * kSpacing;
        return {x, kFirstHeight + kLayerStep * static_cast<float>(i / perLayer), z};
    }
    // Grows or shrinks the swarm to n projectiles from the game's own template, without gravity.
    void SetCount(size_t n) {
        while (shots.size() > n) {
            shots.back()->gameObject().Destroy();
            shots.pop_back();
        }
        while (shots.size() < n) {
            engine::Object& spawn = eng->scene().CreateObject("Spawn");
            spawn.transform.SetPosition(StartOf(shots.size()));
            Projectile* p = Managers::Prefabs->SpawnProjectile(spawn.transform);
            spawn.Destroy();
            p->_rb->SetUseGravity(false);
            shots.push_back(p);
        }
        Relaunch();
        for (int f = 0; f < kWarmFrames; ++f) Frame();
        Relaunch();
    }
    void Relaunch() {
        for (size_t i = 0; i < shots.size(); ++i) {
            shots[i]->transform().SetPosition(StartOf(i));
            shots[i]->SetVelocity({0, 0, kSpeed});
        }
    }
    void Frame() {
        eng->Frame(0.02f);
        glFinish();
    }
    size_t Live() const { return Managers::Prefabs->bulletParent()->children().size(); }
};

// One frame's milliseconds: the whole of it, and the part in the renderer's GL calls (which on Mesa's
// software GL include its vertex stage, run on this thread inside the draw calls).
struct FrameTimes {
    double wholeMs = 0;
    RenderFigures render;
    double glMs() const { return render.ms - render.gatherMs; }
};
FrameTimes TimedFrame(RenderedGame& g) {
    g.timed->last = {};
    auto t0 = Clock::now();
    g.eng->Frame(0.02f);
    FrameTimes t;
    t.wholeMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    t.render = g.timed->last;
    return t;
}

// Median milliseconds over `frames` frames (glFinish between them, not counted): of the whole frame, or
// of the frame without the renderer's GL calls.
double MedianFrameMs(RenderedGame& g, int frames, bool withGl) {
    std::vector<double> ms;
    g.Relaunch();
    for (int f = 0; f < frames; ++f) {
        FrameTimes t = TimedFrame(g);
        ms.push_back(withGl ? t.wholeMs : t.wholeMs - t.glMs());
        glFinish();
        if ((f + 1) % kFramesPerLap == 0) g.Relaunch();
    }
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
}

void WholeFrame(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    RenderedGame g;
    g.SetCount(n);
    if (const char* shot = std::getenv("RENDER_FRAME_BENCH_SHOT")) {
        std::string error;
        if (!g.window->SaveScreenshot(std::string(shot) + "_" + std::to_string(n) + ".png", error)) state.SkipWithError(error.c_str());
    }
    double frameMs = 0, glMs = 0;
    RenderFigures render;  // of the timed frames only
    long frames = bench::RunLaps(state, kFramesPerLap, [&] {
        FrameTimes t = TimedFrame(g);
        frameMs += t.wholeMs;
        glMs += t.glMs();
        render += t.render;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }, [&] { g.Relaunch(); }, [&] { g.Frame(); });
    auto perFrame = [&](double total) { return total / static_cast<double>(frames); };
    state.counters["frame_ms"] = perFrame(frameMs);
    state.counters["render_cpu_ms"] = perFrame(render.ms);
    state.counters["gather_ms"] = perFrame(render.gatherMs);
    state.counters["gl_ms"] = perFrame(glMs);
    state.counters["frame_without_gl_ms"] = perFrame(frameMs - glMs);
    state.counters["draw_calls"] = perFrame(render.drawCalls);
    state.counters["mesh_draws"] = perFrame(render.meshDraws);
    state.counters["instances"] = perFrame(render.instances);
    // Projectiles lost on the way (killed by a piece of the level): the sheets fly clear of them all.
    state.counters["lost"] = static_cast<double>(n) - static_cast<double>(g.Live());
}

// What smoothing the edges costs, at 2,000 projectiles: Antialiasing/k draws with the way k of
// kAntialiasing, reported as aa. The resolve and the pass are mostly rasteriser work, which Mesa's
// software GL does on its own threads after the calls return, so besides the frame on the clock the
// frame's glFinish is measured too (finish_ms, timed apart) and frame_with_finish_ms adds them up.
constexpr engine::Antialiasing kAntialiasing[] = {engine::Antialiasing::Off, engine::Antialiasing::ContextSamples,
                                                  engine::Antialiasing::FramebufferSamples, engine::Antialiasing::PostProcess};
void Antialiasing(benchmark::State& state) {
    engine::Antialiasing asked = kAntialiasing[state.range(0)];
    RenderedGame g(asked);
    if (g.window->renderer().antialiasing() != asked) {
        state.SkipWithError((std::string(engine::AntialiasingName(asked)) + " is not on offer here").c_str());
        return;
    }
    state.SetLabel(engine::AntialiasingName(asked));
    g.SetCount(2000);
    double frameMs = 0, renderMs = 0, finishMs = 0;
    long frames = bench::RunLaps(state, kFramesPerLap, [&] {
        FrameTimes t = TimedFrame(g);
        frameMs += t.wholeMs;
        renderMs += t.render.ms;
        state.PauseTiming();
        auto t0 = Clock::now();
        glFinish();
        finishMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.ResumeTiming();
    }, [&] { g.Relaunch(); }, [&] { g.Frame(); });
    auto perFrame = [&](double total) { return total / static_cast<double>(frames); };
    state.counters["frame_ms"] = perFrame(frameMs);
    state.counters["render_cpu_ms"] = perFrame(renderMs);
    state.counters["finish_ms"] = perFrame(finishMs);
    state.counters["frame_with_finish_ms"] = perFrame(frameMs + finishMs);
    state.counters["samples"] = g.window->renderer().samples();
}

// The most projectiles whose median whole frame (over 30 frames) stays within 16.7 ms: doubling from
// 1,000 until a probe fails, then bisection down to a step of 250.
void FrameBudget(benchmark::State& state) {
    constexpr double kBudgetMs = 1000.0 / 60.0;
    constexpr size_t kStep = 250, kCeiling = 64000;
    constexpr int kProbeFrames = 30;
    double found[2] = {0, 0}, probes = 0;
    for (auto _ : state) {
        RenderedGame g;
        for (int withGl = 0; withGl < 2; ++withGl) {
            auto fits = [&](size_t n) {
                g.SetCount(n);
                ++probes;
                return MedianFrameMs(g, kProbeFrames, withGl == 1) <= kBudgetMs;
            };
            size_t good = 0, bad = 1000;
            while (bad <= kCeiling && fits(bad)) good = bad, bad *= 2;
            while (bad - good > kStep) {
                size_t mid = (good + bad) / 2 / kStep * kStep;
                if (fits(mid)) good = mid;
                else bad = mid;
            }
            found[withGl] += static_cast<double>(good);
        }
    }
    state.counters["max_projectiles_16ms"] = found[1] / static_cast<double>(state.iterations());
    state.counters["max_projectiles_16ms_without_gl"] = found[0] / static_cast<double>(state.iterations());
    state.counters["probes"] = probes / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(WholeFrame)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Iterations(25)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Antialiasing)->DenseRange(0, 3)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FrameBudget)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
