// Soak: plays level run after level run headless with random presses, drags and releases, clicking each
// result panel's button, and checks that nothing crashes, that the scene does not grow and that the heap
// in use does not grow while the same level is played again and again. The heap is the allocator's own
// count of bytes in use, taken at each decision. It steps up when a level is first played (its templates
// are read and kept) and when a swarm bigger than any before it is made (the physics library's arrays keep
// their largest size), so it is judged over the runs of one level played at least 40 times: from its fifth
// run to its last it may grow by 3 % at most, which a leak of a few kilobytes a run would pass. Resident
// memory also keeps what the allocator holds on to, so it is reported but not judged.
//   soak [RUNS] [--data-dir DIR]     (default 300 runs; exit 1 on a failure)
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <random>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "game/shell/GameTrace.h"
#include "game/shell/PlaySession.h"

// Under the address sanitizer (GCC says so with a macro, clang through __has_feature) its allocator keeps
// the count, which its runtime provides; malloc's own statistics then read nothing.
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_SANITIZED_HEAP 1
#endif
#endif
#if defined(SOAK_SANITIZED_HEAP)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

namespace {
// Resident memory in MB, from the kernel's own count.
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
// Bytes the program has allocated and not freed.
double HeapInUseMB() {
#if defined(SOAK_SANITIZED_HEAP)
    const double bytes = static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    const double bytes = static_cast<double>(m.uordblks + m.hblkhd);
#endif
    return bytes / (1024.0 * 1024.0);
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
    int level = 0;
    std::map<int, std::vector<double>> heapAtDecisions;  // by level number
    GameTrace::SetSink([&](const nlohmann::json& e) {
        const std::string name = e["event"];
        if (name == "level_loaded") level = e.value("number", 0);
        if (name == "decision") {
            ++decided;
            heapAtDecisions[level].push_back(HeapInUseMB());
        }
        if (name == "panel") panelShown = true;
    });
    eng.LoadScene(0);  // the loader, as a player starts
    engine::ScriptedInput input(eng);
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> unit(0, 1);
    bool down = false;
    double memAt10 = 0, heapAt10 = 0, objectsAt10 = 0;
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
            heapAt10 = HeapInUseMB();
            objectsAt10 = static_cast<double>(eng.scene().objectCount());
        }
    }
    GameTrace::SetSink(nullptr);
    double mem = ResidentMB(), heap = HeapInUseMB();
    double objects = static_cast<double>(eng.scene().objectCount());
    std::printf("soak: %d level runs decided in %ld frames; heap in use %.1f MB at run 10, %.1f MB at run %d (%+.1f%%); "
                "resident memory %.1f MB and %.1f MB; scene objects %.0f and %.0f\n",
                decided, frames, heapAt10, heap, decided, 100.0 * (heap - heapAt10) / heapAt10, memAt10, mem, objectsAt10,
                objects);
    if (decided < runs) {
        std::printf("soak: FAIL: only %d of %d runs were decided\n", decided, runs);
        return 1;
    }
    // A game with a scene loaded holds megabytes: a count of nothing means the measure reads the wrong
    // allocator, and no judgement below could fail.
    if (heapAt10 <= 0) {
        std::printf("soak: FAIL: the heap in use reads %.1f MB, so it cannot be judged\n", heapAt10);
        return 1;
    }
    // A level played often enough to judge: from its fifth run to its last, the heap stays within 3 %.
    constexpr size_t kJudgedRuns = 40, kSettledRun = 4;
    bool grew = false;
    for (const auto& [number, heaps] : heapAtDecisions) {
        if (heaps.size() < kJudgedRuns) continue;
        const double from = heaps[kSettledRun], to = heaps.back();
        std::printf("soak: level %d: %zu runs, heap in use %.2f MB at its run %zu, %.2f MB at its last (%+.2f%%)\n", number,
                    heaps.size(), from, kSettledRun + 1, to, 100.0 * (to - from) / from);
        if (to > from * 1.03) {
            std::printf("soak: FAIL: the heap in use grew by more than 3%% over the runs of level %d\n", number);
            grew = true;
        }
    }
    if (grew) return 1;
    if (objects > objectsAt10 * 1.10) {
        std::printf("soak: FAIL: the scene grew by more than 10%% between run 10 and run %d\n", decided);
        return 1;
    }
    return 0;
}
