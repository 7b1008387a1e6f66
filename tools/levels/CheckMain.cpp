// level_check: loads every level of the level set and reports content faults; exit 1 on any.
#include <cstdio>
#include <string>

#include "tools/levels/LevelChecker.h"

int main(int argc, char** argv) {
    std::string content = SWARMSHOT_CONTENT_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) content = argv[++i];
        else {
            std::fprintf(stderr, "usage: level_check [--content DIR]\n");
            return 2;
        }
    }
    engine::Resources resources(content);
    auto findings = levels::CheckLevelSet(resources);
    for (const auto& f : findings) std::printf("%s\n", f.Text().c_str());
    for (const auto& rule : levels::UncheckedRules()) std::fprintf(stderr, "level_check: not checked yet: %s\n", rule.c_str());
    if (!findings.empty()) {
        std::fprintf(stderr, "level_check: %zu fault(s)\n", findings.size());
        return 1;
    }
    std::printf("level_check: no faults\n");
    return 0;
}
