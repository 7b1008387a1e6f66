// touch_plan: writes a touch script for each level that plays its committed winning setting as a finger
// would (see TouchPlan.h), and prints what each run did. The scripts replay with
// `swarmshot --headless --script FILE --until-end`.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/TouchPlan.h"

namespace {

const char* kUsage =
    "usage: touch_plan [--content DIR] [--solutions FILE] [--levels N[,N...]] [--size WxH] [--limit SECONDS]\n"
    "                  [--out DIR] [--fire-only]\n"
    "  writes DIR/level_N.jsonl (default DIR: .) and prints one line per level; exit 1 when a level's\n"
    "  committed setting cannot be played by touch or does not win. --fire-only leaves the pieces as\n"
    "  authored and only fires (such a run is expected to lose)\n";

}  // namespace

// Returns 2 for a bad option, and 1 when the content or solutions can't be read, a script can't be
// written or a level counts as failed; otherwise 0.
int main(int argc, char** argv) {
    levels::TouchOptions options;
    options.contentRoot = SWARMSHOT_CONTENT_DIR;
    std::string solutionsPath, out = ".";
    std::set<int> only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value but comes last matches none of the branches that test this,
        // so it ends in the final else and is reported as bad.
        bool more = i + 1 < argc;
        try {
            if (a == "--content" && more) options.contentRoot = argv[++i];
            else if (a == "--solutions" && more) solutionsPath = argv[++i];
            else if (a == "--out" && more) out = argv[++i];
            else if (a == "--fire-only") options.fireOnly = true;
            else if (a == "--limit" && more) options.limit = std::stof(argv[++i]);
            else if (a == "--size" && more) {
                std::string v = argv[++i];
                size_t x = v.find('x');
                // The value splits at its first x, so 540x960 gives 540 and 960. The throws here
                // land in the same handler as those of stoi and stof, which reports the option by
                // name.
                if (x == std::string::npos) throw std::invalid_argument(a);
                options.width = std::stoi(v.substr(0, x));
                options.height = std::stoi(v.substr(x + 1));
                if (options.width < 16 || options.height < 16) throw std::invalid_argument(a);
            } else if (a == "--levels" && more) {
                std::stringstream list(argv[++i]);
                for (std::string n; std::getline(list, n, ',');) only.insert(std::stoi(n));
            } else throw std::invalid_argument(a);
        } catch (const std::exception&) {
            std::fprintf(stderr, "touch_plan: bad option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    engine::Log::SetQuiet(true);
    engine::Log::AddListener([](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Error) std::fprintf(stderr, "touch_plan: %.*s\n", static_cast<int>(m.size()), m.data());
    });
    // Filled in after all options are read, so the default follows --content wherever it stands on
    // the command line.
    if (solutionsPath.empty()) solutionsPath = (options.contentRoot / "Levels" / "solutions.json").string();

    levels::LevelSet set;
    nlohmann::json solutions;
    try {
        engine::Resources resources(options.contentRoot);
        set = levels::ReadLevelSet(resources);
        std::ifstream f(solutionsPath);
        // A stream that fails to open doesn't throw by itself, so this does, and the one handler
        // below reports it alongside content and JSON errors.
        if (!f) throw std::runtime_error("no winning settings at " + solutionsPath);
        solutions = nlohmann::json::parse(f);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "touch_plan: %s\n", e.what());
        return 1;
    }

    std::error_code ec;
    // With an error code this call doesn't throw. If the directory couldn't be made, the script
    // file below fails to open and the run stops there.
    std::filesystem::create_directories(out, ec);
    int failures = 0;
    for (int n = 1; n <= set.totalLevels; ++n) {
        if (!only.empty() && !only.count(n)) continue;
        levels::TouchPlan plan = levels::PlanTouches(options, n, solutions);
        // A plan that was played but lost still gets its script; one with an error gets none, yet
        // its summary is printed below.
        if (plan.error.empty()) {
            std::string path = out + "/level_" + std::to_string(n) + ".jsonl";
            std::ofstream f(path);
            f << levels::ScriptText(plan);
            if (!f) {
                std::fprintf(stderr, "touch_plan: can't write %s\n", path.c_str());
                return 1;
            }
        }
        // A normal run fails when win is false, and a fire-only run fails when win is true, since
        // leaving the pieces alone should lose. One comparison covers both: the run fails when win
        // equals fireOnly.
        if (!plan.error.empty() || plan.result.win == options.fireOnly) ++failures;
        std::printf("%s\n", levels::PlanSummary(plan).c_str());
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
