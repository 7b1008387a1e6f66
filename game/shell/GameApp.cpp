#include "game/shell/GameApp.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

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
}  // namespace

int RunGame(const CommandLine& cl, const char* argv0) {
    if (!cl.headless) {
        std::fprintf(stderr, "swarmshot: the windowed game is not part of this build yet; run with --headless\n");
        return ExitCode::RuntimeError;
    }
    engine::EngineConfig config;
    config.contentRoot = cl.contentDir.empty() ? DefaultContentDir(argv0) : fs::path(cl.contentDir);
    config.dataDir = engine::Prefs::ResolveDataDir(cl.dataDir);
    config.headless = true;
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
        eng.LoadScene(0);
        for (long frame = 0; !g_stop; ++frame) {
            if (cl.frames && frame >= *cl.frames) break;
            eng.Frame(engine::Time::kHeadlessFrameTime);
        }
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "swarmshot: content error: %s\n", e.what());
        return ExitCode::RuntimeError;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "swarmshot: error: %s\n", e.what());
        return ExitCode::RuntimeError;
    }
    return ExitCode::Done;
}
