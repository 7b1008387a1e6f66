#include "game/shell/GameApp.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Executable.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "game/shell/GameTrace.h"
#include "game/shell/InputScript.h"
#include "game/shell/LevelWatcher.h"
#include "game/shell/PlaySession.h"
#include "game/shell/RunRecorder.h"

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

// A fresh folder under the system's temporary one, removed with everything in it when it goes.
struct ScratchDir {
    fs::path path;
    static ScratchDir Make(std::string& error) {
        std::string pattern = (fs::temp_directory_path() / "swarmshot-replay-XXXXXX").string();
        ScratchDir d;
        if (char* made = ::mkdtemp(pattern.data())) d.path = made;
        else error = "can't make a scratch data folder for the replay in " + fs::temp_directory_path().string();
        return d;
    }
    ScratchDir() = default;
    ScratchDir(ScratchDir&& o) noexcept : path(std::move(o.path)) { o.path.clear(); }
    ScratchDir& operator=(ScratchDir&&) = delete;
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// Replaces the settings file of a data folder with these values, atomically as the store writes it.
bool WriteSettings(const fs::path& dataDir, const std::map<std::string, int>& values, std::string& error) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    fs::path file = dataDir / engine::Prefs::kFileName;
    fs::path temp = file;
    temp += ".tmp-replay-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        out << nlohmann::json(values).dump() << '\n';
        if (!out.flush()) {
            error = "can't write the recorded settings to " + temp.string();
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        error = "can't replace " + file.string() + " with the recorded settings";
        return false;
    }
    return true;
}

// Saves the frame just drawn, if the run was asked for one.
void SaveScreenshot(const CommandLine& cl, engine::Engine& eng, engine::Window* window) {
    if (cl.screenshot.empty() || !window || eng.time().frameCount == 0) return;
    std::string error;
    if (!window->SaveScreenshot(cl.screenshot, error)) throw std::runtime_error(error);
}
}  // namespace

int RunGame(const CommandLine& cl, const char* argv0, std::FILE* summaryOut) {
    std::optional<InputScript> script;
    if (!cl.scriptFile.empty()) {
        std::string error;
        script = InputScript::Load(cl.scriptFile, error);
        if (!script) return UsageError("--script: " + error);
    }
    const std::optional<InputScript::Start> start = script ? script->start() : std::nullopt;

    engine::EngineConfig config;
    config.contentRoot = cl.contentDir.empty() ? DefaultContentDir(argv0) : fs::path(cl.contentDir);
    config.headless = cl.headless;
    if (!fs::is_directory(config.contentRoot)) {
        std::fprintf(stderr, "swarmshot: content folder %s not found\n", config.contentRoot.string().c_str());
        return ExitCode::RuntimeError;
    }
    // A replay starts from the recorded settings. It writes them only into a data folder it was given: a
    // player's own progress is never replaced by watching a run, which plays in a scratch folder instead.
    std::optional<ScratchDir> scratch;
    const char* envDataDir = std::getenv("SWARMSHOT_DATA_DIR");
    if (start && start->settings && cl.dataDir.empty() && !(envDataDir && *envDataDir)) {
        std::string error;
        scratch.emplace(ScratchDir::Make(error));
        if (!scratch->path.empty()) config.dataDir = scratch->path;
        else {
            std::fprintf(stderr, "swarmshot: %s\n", error.c_str());
            return ExitCode::RuntimeError;
        }
    } else {
        config.dataDir = engine::Prefs::ResolveDataDir(cl.dataDir);
    }
    if (start && start->settings) {
        std::string error;
        if (!WriteSettings(config.dataDir, *start->settings, error)) {
            std::fprintf(stderr, "swarmshot: --script: %s\n", error.c_str());
            return ExitCode::RuntimeError;
        }
    }
    if (start && start->screen && cl.headless) {
        config.screenWidth = start->screen->first;
        config.screenHeight = start->screen->second;
    }
    // Headless runs repeat: seed 0 unless told otherwise. Play picks a seed of its own, so that a
    // recording can say which one it was. --seed wins over a recording's seed.
    std::uint32_t seed = cl.seed                ? *cl.seed
                         : start && start->seed ? *start->seed
                         : cl.headless          ? 0u
                                                : std::random_device{}();
    engine::Random::Seed(seed);

    std::unique_ptr<RunRecorder> recorder;
    if (!cl.recordFile.empty()) {
        std::string error;
        recorder = RunRecorder::Open(cl.recordFile, error);
        if (!recorder) return UsageError("--record: " + error);
    }
    // The frames the run lasted, for the recording's last line however the run ends.
    long framesRun = 0;
    struct EndRecording {
        RunRecorder* recorder;
        const long& frames;
        ~EndRecording() {
            if (recorder) recorder->End(frames);
        }
    } endRecording{recorder.get(), framesRun};
    // A recording stops where it ended, or sooner at --frames.
    std::optional<long> frameLimit = cl.frames;
    if (script && script->endFrames() && (!frameLimit || *script->endFrames() < *frameLimit)) frameLimit = script->endFrames();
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
    std::optional<LevelWatcher> watcher;
    if (cl.watch) watcher.emplace();

    // One sink fans every event out: the trace file (flushed per line, so a crash loses little), then the
    // session that prints summaries and drives --hold and --until-end.
    SinkScope sinkScope([&](const nlohmann::json& event) {
        if (trace) {
            std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
            std::fputs(line.c_str(), trace.get());
            std::fflush(trace.get());
        }
        session.OnEvent(event);
        if (watcher) watcher->OnEvent(event);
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
        if (recorder) recorder->Start(seed, eng.prefs().values(), eng.ui().screenSize());
        eng.LoadScene(0);
        if (frameLimit && *frameLimit == 0) return ExitCode::Done;
        // One frame of the run, from the frame time the platform measured (fixed in headless runs); an
        // exit code once the run is over.
        auto step = [&](float measured) -> std::optional<int> {
            // Between frames: an edited level comes in before the frame that plays it.
            if (watcher) watcher->Update(eng);
            long frame = eng.time().frameCount;
            float dt = script ? script->FrameTime(frame, measured) : measured;
            if (script) {
                // A window has its own size; a headless run takes the script's.
                if (auto size = script->ScreenAt(frame); size && cl.headless) eng.SetScreenSize(size->first, size->second);
                // A "t" line is due in the first frame whose game time reaches it, worked out as the frame will.
                float timeAfter = eng.time().time + std::clamp(dt, 0.0f, engine::Time::kMaximumDeltaTime);
                script->PostDue(frame, timeAfter, eng.input(), eng.ui().screenSize());
            }
            session.BeforeFrame(eng);
            // Headless frames are all of one length: a recording writes only those that differ.
            if (recorder)
                recorder->Frame(frame, dt, !cl.headless || dt != engine::Time::kHeadlessFrameTime, eng.ui().screenSize(),
                                eng.input().pending());
            eng.Frame(dt);
            framesRun = eng.time().frameCount;
            switch (session.AfterFrame(eng)) {
            case PlaySession::Status::Running: break;
            case PlaySession::Status::Done: return ExitCode::Done;
            case PlaySession::Status::TimedOut:
                std::fprintf(stderr, "swarmshot: %s\n", session.message().c_str());
                return ExitCode::Unfinished;
            }
            if (frameLimit && eng.time().frameCount >= *frameLimit) {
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
                code = step(cl.frameTime.value_or(engine::Time::kHeadlessFrameTime));
            }
        } else {
            engine::RunWindowed(*target, eng, [&](float realDelta) { return !(code = step(cl.frameTime.value_or(realDelta))); });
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
