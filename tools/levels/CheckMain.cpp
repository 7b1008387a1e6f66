// level_check: loads every level of the level set (or the level files named) and reports content
// faults; exit 1 on any.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/levels/LevelChecker.h"

int main(int argc, char** argv) {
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
    engine::Resources resources(content);
    std::vector<levels::Finding> findings;
    if (files.empty()) findings = levels::CheckLevelSet(resources);
    for (const auto& file : files) {
        try {
            for (auto& f : levels::CheckLevel(*resources.LoadTemplate(file), file)) findings.push_back(std::move(f));
        } catch (const engine::ContentError& e) {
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
