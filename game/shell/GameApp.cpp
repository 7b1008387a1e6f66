#include "game/shell/GameApp.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Executable.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "game/shell/GameTrace.h"
#include "game/shell/InputScript.h"
#include "game/shell/PlaySession.h"

namespace fs = std::filesystem;

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

fs::path DefaultContentDir(const char* argv0) {
    // An installed game keeps its content at the same place from its executable under any prefix
    // (bin/../share/swarmshot/content); a build uses the source tree's. The executable's folder comes from
    // the system, since argv[0] is a bare name when the game is found on PATH (a desktop entry).
    std::error_code ec;
    fs::path exeDir = engine::ExecutableDir();
    if (exeDir.empty()) exeDir = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    if (!exeDir.empty()) {
        fs::path installed = (exeDir / SWARMSHOT_INSTALLED_CONTENT).lexically_normal();
        if (fs::is_directory(installed, ec)) return installed;
    }
    return SWARMSHOT_CONTENT_DIR;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "swarmshot: %s\n(swarmshot --help lists the options)\n", message.c_str());
    return ExitCode::Usage;
}

// The one trace sink of a run, for as long as the run lasts.
struct SinkScope {
    explicit SinkScope(GameTrace::Sink sink) { GameTrace::SetSink(std::move(sink)); }
    ~SinkScope() { GameTrace::SetSink({}); }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Where the run draws: a window when playing, an offscreen context when a headless run wants a
// screenshot (at its virtual screen size), nothing otherwise. Throws when the target can't open.
std::unique_ptr<engine::Window> OpenRenderTarget(const CommandLine& cl, engine::Engine& eng) {
    if (cl.headless && cl.screenshot.empty()) return nullptr;
    engine::WindowConfig wc;
    if (cl.headless) {
        wc.offscreen = true;
        wc.width = eng.config().screenWidth;
        wc.height = eng.config().screenHeight;
    }
    std::string error;
    auto window = engine::Window::Open(wc, error);
    if (!window) throw std::runtime_error(cl.headless ? "can't render the screenshot offscreen: " + error : error + " (try --headless)");
    eng.SetRenderer(&window->renderer());
    eng.SetScreenSize(window->drawableWidth(), window->drawableHeight());
    if (!cl.headless) eng.SetTargetFrameRate(60);
    return window;
}

// Saves the frame just drawn, if the run was asked for one.
void SaveScreenshot(const CommandLine& cl, engine::Engine& eng, engine::Window* window) {
    if (cl.screenshot.empty() || !window || eng.time().frameCount == 0) return;
    std::string error;
    if (!window->SaveScreenshot(cl.screenshot, error)) throw std::runtime_error(error);
}
}  // namespace

int RunGame(const CommandLine& cl, const char* argv0, std::FILE* summaryOut) {
    engine::EngineConfig config;
    config.contentRoot = cl.contentDir.empty() ? DefaultContentDir(argv0) : fs::path(cl.contentDir);
    config.dataDir = engine::Prefs::ResolveDataDir(cl.dataDir);
    config.headless = cl.headless;
    if (!fs::is_directory(config.contentRoot)) {
        std::fprintf(stderr, "swarmshot: content folder %s not found\n", config.contentRoot.string().c_str());
        return ExitCode::RuntimeError;
    }
    // Headless runs repeat: seed 0 unless told otherwise. Play is unseeded.
    if (cl.seed) engine::Random::Seed(*cl.seed);
    else if (cl.headless) engine::Random::Seed(0);
    else engine::Random::SeedFromEntropy();

    std::optional<InputScript> script;
    if (!cl.scriptFile.empty()) {
        std::string error;
        script = InputScript::Load(cl.scriptFile, error);
        if (!script) return UsageError("--script: " + error);
    }
    std::unique_ptr<std::FILE, FileCloser> trace;
    if (!cl.traceFile.empty()) {
        trace.reset(std::fopen(cl.traceFile.c_str(), "w"));
        if (!trace) return UsageError("--trace: can't write " + cl.traceFile);
    }

    PlayOptions play;
    if (cl.hold) play.hold = engine::Vec2(cl.hold->x, cl.hold->y);
    play.untilEnd = cl.untilEnd;
    play.levels = cl.levels.value_or(1);
    if (cl.timeout) play.timeout = cl.timeout;
    else if (cl.untilEnd) play.timeout = CommandLine::kDefaultTimeout;
    PlaySession session(play, summaryOut);

    // One sink fans every event out: the trace file (flushed per line, so a crash loses little), then the
    // session that prints summaries and drives --hold and --until-end.
    SinkScope sinkScope([&](const nlohmann::json& event) {
        if (trace) {
            std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
            std::fputs(line.c_str(), trace.get());
            std::fflush(trace.get());
        }
        session.OnEvent(event);
    });

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    try {
        engine::Engine eng(config);
        // Overrides go in before anything is parsed and are checked whole now, so a bad one is a usage
        // error before the game runs.
        try {
            if (cl.level) {
                // A number no level set of the content has is a usage error, not a quiet first level.
                bool found = false;
                std::error_code ec;
                for (const auto& set : fs::directory_iterator(config.contentRoot / "Levels", ec))
                    found = found || fs::exists(set.path() / "New" / ("Level_" + std::to_string(*cl.level) + " Variant.json"), ec);
                if (!found) return UsageError("--level " + std::to_string(*cl.level) + ": the content has no level template Level_" +
                                              std::to_string(*cl.level));
                // The level manager's own manual choice: the path rule with this number, every run.
                eng.resources().AddFieldOverride(kGameScenePath, "LevelManager", "_isManualLvlNo", true);
                eng.resources().AddFieldOverride(kGameScenePath, "LevelManager", "_lvlNo", *cl.level);
            }
            for (const auto& set : cl.sets)
                eng.resources().AddFieldOverride(set.file.empty() ? kGameScenePath : set.file, set.type, set.field, set.value);
            eng.resources().CheckFieldOverrides();
        } catch (const engine::FieldOverrideError& e) {
            return UsageError(std::string("--set: ") + e.what());
        }
        auto target = OpenRenderTarget(cl, eng);
        eng.LoadScene(0);
        if (cl.frames && *cl.frames == 0) return ExitCode::Done;
        // One frame of the run, from the frame time the platform measured (fixed in headless runs); an
        // exit code once the run is over.
        auto step = [&](float measured) -> std::optional<int> {
            long frame = eng.time().frameCount;
            float dt = script ? script->FrameTime(frame, measured) : measured;
            if (script) {
                // A "t" line is due in the first frame whose game time reaches it, worked out as the frame will.
                float timeAfter = eng.time().time + std::clamp(dt, 0.0f, engine::Time::kMaximumDeltaTime);
                script->PostDue(frame, timeAfter, eng.input(), eng.ui().screenSize());
            }
            session.BeforeFrame(eng);
            eng.Frame(dt);
            switch (session.AfterFrame(eng)) {
            case PlaySession::Status::Running: break;
            case PlaySession::Status::Done: return ExitCode::Done;
            case PlaySession::Status::TimedOut:
                std::fprintf(stderr, "swarmshot: %s\n", session.message().c_str());
                return ExitCode::Unfinished;
            }
            if (cl.frames && eng.time().frameCount >= *cl.frames) {
                if (cl.untilEnd) std::fprintf(stderr, "swarmshot: stopped after %ld frames, before the end\n", eng.time().frameCount);
                return ExitCode::Done;
            }
            if (g_stop) return ExitCode::Done;
            return std::nullopt;
        };
        std::optional<int> code;
        // A headless screenshot keeps only the last frame. When --frames alone ends the run, that frame is
        // known, and the frames before it are not drawn: a long run is many times quicker.
        bool lastOnly = cl.headless && target && cl.frames && !cl.untilEnd;
        if (cl.headless) {
            while (!code) {
                if (lastOnly) eng.SetRenderer(eng.time().frameCount + 1 >= *cl.frames ? &target->renderer() : nullptr);
                code = step(engine::Time::kHeadlessFrameTime);
            }
        } else {
            engine::RunWindowed(*target, eng, [&](float realDelta) { return !(code = step(realDelta)); });
        }
        if (lastOnly && eng.time().frameCount < *cl.frames)
            std::fprintf(stderr, "swarmshot: stopped after %ld frames, before the one to save: no screenshot\n", eng.time().frameCount);
        else
            SaveScreenshot(cl, eng, target.get());
        eng.SetRenderer(nullptr);
        return code.value_or(ExitCode::Done);
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "swarmshot: content error: %s\n", e.what());
        return ExitCode::RuntimeError;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "swarmshot: error: %s\n", e.what());
        return ExitCode::RuntimeError;
    }
    return ExitCode::Done;
}
