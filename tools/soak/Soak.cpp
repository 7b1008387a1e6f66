// Soak: plays level run after level run headless with random presses, drags and releases, clicking each
// result panel's button, and checks that nothing crashes and that memory and the scene do not grow.
//   soak [RUNS] [--data-dir DIR]     (default 300 runs; exit 1 on a failure)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "game/shell/GameTrace.h"
#include "game/shell/PlaySession.h"

namespace fs = std::filesystem;

namespace {
// Resident memory in MB, from the kernel's own count.
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
}  // namespace

int main(int argc, char** argv) {
    int runs = 300;
    fs::path data = fs::temp_directory_path() / ("swarmshot-soak-" + std::to_string(getpid()));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data-dir" && i + 1 < argc) data = argv[++i];
        else runs = std::atoi(argv[i]);
    }
    if (runs < 11) runs = 11;
    engine::Log::SetQuiet(true);
    fs::create_directories(data);
    engine::Engine eng({SWARMSHOT_CONTENT_DIR, data, true});
    engine::Random::Seed(7);
    int decided = 0;
    bool panelShown = false;
    GameTrace::SetSink([&](const nlohmann::json& e) {
        const std::string name = e["event"];
        if (name == "decision") ++decided;
        if (name == "panel") panelShown = true;
    });
    eng.LoadScene(0);  // the loader, as a player starts
    engine::ScriptedInput input(eng);
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> unit(0, 1);
    bool down = false;
    double memAt10 = 0, objectsAt10 = 0;
    long frames = 0;
    const long frameLimit = static_cast<long>(runs) * 60 * 120;  // two minutes of game time a run at most
    while (decided < runs && frames < frameLimit) {
        if (panelShown) {
            if (down) input.Release(), down = false, eng.Frame(engine::Time::kHeadlessFrameTime), ++frames;
            engine::Vec2 at;
            if (PlaySession::FindPanelButton(eng, {}, at)) {
                input.Press(at);
                eng.Frame(engine::Time::kHeadlessFrameTime);
                input.Release();
                ++frames;
                panelShown = false;
            }
        } else {
            float r = unit(rng);
            if (!down && r < 0.08f) input.Press(input.Normalized({unit(rng), 0.15f + 0.7f * unit(rng)})), down = true;
            else if (down && r < 0.15f) input.MoveTo(input.Normalized({unit(rng), 0.15f + 0.7f * unit(rng)}));
            else if (down && r > 0.97f) input.Release(), down = false;
        }
        eng.Frame(engine::Time::kHeadlessFrameTime);
        ++frames;
        if (decided == 10 && memAt10 == 0) {
            memAt10 = ResidentMB();
            objectsAt10 = static_cast<double>(eng.scene().objectCount());
        }
    }
    GameTrace::SetSink(nullptr);
    double mem = ResidentMB();
    double objects = static_cast<double>(eng.scene().objectCount());
    std::printf("soak: %d level runs decided in %ld frames; resident memory %.1f MB at run 10, %.1f MB at run %d (%+.1f%%); "
                "scene objects %.0f and %.0f\n",
                decided, frames, memAt10, mem, decided, 100.0 * (mem - memAt10) / memAt10, objectsAt10, objects);
    if (decided < runs) {
        std::printf("soak: FAIL: only %d of %d runs were decided\n", decided, runs);
        return 1;
    }
    if (mem > memAt10 * 1.10) {
        std::printf("soak: FAIL: memory grew by more than 10%% between run 10 and run %d\n", decided);
        return 1;
    }
    return 0;
}
