#include "game/shell/GameApp.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

namespace fs = std::filesystem;

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

fs::path DefaultContentDir(const char* argv0) {
    // An installed game keeps its content beside it; a build uses the source tree's.
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    if (!ec) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "swarmshot" / "content";
        if (fs::is_directory(installed, ec)) return installed;
    }
    return SWARMSHOT_CONTENT_DIR;
}

// A headless run asked for a screenshot draws offscreen at its virtual screen size; others draw nothing.
std::unique_ptr<engine::Window> OpenScreenshotTarget(const CommandLine& cl, engine::Engine& eng) {
    if (cl.screenshot.empty()) return nullptr;
    engine::WindowConfig wc;
    wc.offscreen = true;
    wc.width = eng.config().screenWidth;
    wc.height = eng.config().screenHeight;
    std::string error;
    auto window = engine::Window::Open(wc, error);
    if (!window) throw std::runtime_error("can't render the screenshot offscreen: " + error);
    eng.SetRenderer(&window->renderer());
    return window;
}

// Saves the frame just drawn, if the run was asked for one.
void SaveScreenshot(const CommandLine& cl, engine::Window* window) {
    if (cl.screenshot.empty() || !window) return;
    std::string error;
    if (!window->SaveScreenshot(cl.screenshot, error)) throw std::runtime_error(error);
}

// Play in a window: the platform's loop calls the game's frame until the player quits or --frames ends.
int RunWindowedGame(const CommandLine& cl, engine::Engine& eng) {
    std::string error;
    auto window = engine::Window::Open({}, error);
    if (!window) {
        std::fprintf(stderr, "swarmshot: %s (try --headless)\n", error.c_str());
        return ExitCode::RuntimeError;
    }
    eng.SetRenderer(&window->renderer());
    eng.SetScreenSize(window->drawableWidth(), window->drawableHeight());
    eng.SetTargetFrameRate(60);
    eng.LoadScene(0);
    long frame = 0;
    engine::RunWindowed(*window, eng, [&](float realDelta) {
        eng.Frame(realDelta);
        ++frame;
        return !g_stop && !(cl.frames && frame >= *cl.frames);
    });
    SaveScreenshot(cl, window.get());
    eng.SetRenderer(nullptr);
    return ExitCode::Done;
}
}  // namespace

int RunGame(const CommandLine& cl, const char* argv0) {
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

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    try {
        engine::Engine eng(config);
        if (!cl.headless) return RunWindowedGame(cl, eng);
        auto screenshotTarget = OpenScreenshotTarget(cl, eng);
        eng.LoadScene(0);
        for (long frame = 0; !g_stop; ++frame) {
            if (cl.frames && frame >= *cl.frames) break;
            eng.Frame(engine::Time::kHeadlessFrameTime);
        }
        SaveScreenshot(cl, screenshotTarget.get());
        eng.SetRenderer(nullptr);
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "swarmshot: content error: %s\n", e.what());
        return ExitCode::RuntimeError;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "swarmshot: error: %s\n", e.what());
        return ExitCode::RuntimeError;
    }
    return ExitCode::Done;
}
