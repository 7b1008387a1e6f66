// level_check: loads every level of the level set (or the level files named) and reports content
// faults; exit 1 on any.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tools/levels/LevelChecker.h"

namespace {

// The number n of a file named by the path rule ("Levels/<set>/New/Level_n Variant.json"), or 0.
int NumberOf(const levels::LevelSet& set, const std::string& file) {
    const auto at = file.rfind("/Level_");
    if (at == std::string::npos) return 0;
    const int n = std::atoi(file.c_str() + at + 7);
    return n >= 1 && n <= set.totalLevels && set.PathOf(n) == file ? n : 0;
}

int Run(int argc, char** argv) {
    std::string content = SWARMSHOT_CONTENT_DIR;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) content = argv[++i];
        else if (a.rfind("--", 0) != 0) files.push_back(a);
        else {
            std::fprintf(stderr, "usage: level_check [--content DIR] [LEVEL_FILE...]   (content paths; none: the whole level set)\n");
            return 2;
        }
    }
    // Every level is played at three screen sizes: keep the engine's notes and show only its errors.
    engine::Log::SetQuiet(true);
    engine::Log::AddListener([](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Error) std::fprintf(stderr, "level_check: %.*s\n", static_cast<int>(m.size()), m.data());
    });
    engine::Resources resources(content);
    std::vector<levels::Finding> findings;
    if (files.empty()) findings = levels::CheckLevelSet(resources);
    // A named file that is a level of the cycle is also played as the game shows it; any other is checked
    // as a file only.
    levels::LevelSet set;
    if (!files.empty()) {
        try {
            set = levels::ReadLevelSet(resources);
        } catch (const engine::ContentError&) {
        }
    }
    for (const auto& file : files) {
        if (int number = NumberOf(set, file)) {
            try {
                for (auto& f : levels::CheckPlayedLevel(resources, set, number)) findings.push_back(std::move(f));
            } catch (const std::exception& e) {
                findings.push_back({file, "", std::string("the check stopped: ") + e.what()});
            }
            continue;
        }
        std::fprintf(stderr, "level_check: %s is not a level of the cycle: what the player sees is not checked\n", file.c_str());
        try {
            for (auto& f : levels::CheckLevel(*resources.LoadTemplate(file), file)) findings.push_back(std::move(f));
        } catch (const std::exception& e) {
            findings.push_back({file, "", e.what()});
        }
    }
    for (const auto& f : findings) std::printf("%s\n", f.Text().c_str());
    for (const auto& rule : levels::UncheckedRules()) std::fprintf(stderr, "level_check: not measured: %s\n", rule.c_str());
    if (!findings.empty()) {
        std::fprintf(stderr, "level_check: %zu fault(s)\n", findings.size());
        return 1;
    }
    std::printf("level_check: no faults\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever goes wrong is a fault line and exit 1, never an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::printf("level_check: the check stopped: %s\n", e.what());
        return 1;
    }
}
