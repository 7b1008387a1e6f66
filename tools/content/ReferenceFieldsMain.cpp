// reference_fields: lists every reference field that a content file sets, or could set, on the
// components written in it, one "LEVEL FILE:Type.field" a line, for the null-reference sweep
// (tests/cli/null_references.sh), which runs the game with each of them set to null in turn. LEVEL is a
// level that loads the file (the level itself, or the first level that uses the template somewhere in
// its tree); files of the game scene, and templates no level names, are played in level 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>
#include <string>

#include "engine/assets/TypeRegistry.h"

namespace fs = std::filesystem;

namespace {

// The component types written in a file's object tree, and those its overrides name in nested templates.
void TypesIn(const nlohmann::json& node, std::set<std::string>& out) {
    if (!node.is_object()) return;
    if (node.contains("components") && node["components"].is_array())
        for (const auto& c : node["components"])
            if (c.is_object() && c.contains("type") && c["type"].is_string()) out.insert(c["type"].get<std::string>());
    for (const char* key : {"children", "objects"})
        if (node.contains(key) && node[key].is_array())
            for (const auto& child : node[key]) TypesIn(child, out);
}

// Every content path a file names ("templates/....json" and the like, anywhere in it).
void PathsIn(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_string()) {
        const std::string v = node.get<std::string>();
        if (v.size() > 5 && v.ends_with(".json")) out.insert(v);
    } else if (node.is_structured()) {
        for (const auto& child : node) PathsIn(child, out);
    }
}

// The number N of "Levels/<set>/New/Level_N Variant.json", or 0.
int LevelNumber(const std::string& file) {
    const auto at = file.rfind("/Level_");
    if (file.rfind("Levels/", 0) != 0 || at == std::string::npos) return 0;
    return std::atoi(file.c_str() + at + 7);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path content = argc > 1 ? fs::path(argv[1]) : fs::path(SWARMSHOT_CONTENT_DIR);
    std::map<std::string, nlohmann::json> files;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (entry.path().extension() != ".json") continue;
        nlohmann::json j = nlohmann::json::parse(std::ifstream(entry.path()), nullptr, false);
        if (!j.is_discarded()) files[fs::relative(entry.path(), content).generic_string()] = std::move(j);
    }
    // The first level that loads each file, through the files it names in turn.
    std::map<std::string, int> levelOf;
    std::vector<std::pair<int, std::string>> levels;
    for (const auto& [file, j] : files)
        if (int n = LevelNumber(file)) levels.push_back({n, file});
    std::sort(levels.begin(), levels.end());
    for (const auto& [n, file] : levels) {
        std::vector<std::string> open{file};
        while (!open.empty()) {
            std::string f = open.back();
            open.pop_back();
            if (levelOf.count(f) || !files.count(f)) continue;
            levelOf[f] = n;
            std::set<std::string> named;
            PathsIn(files[f], named);
            open.insert(open.end(), named.begin(), named.end());
        }
    }
    std::set<std::pair<int, std::string>> lines;
    for (const auto& [file, j] : files) {
        std::set<std::string> types;
        TypesIn(j, types);
        const int level = levelOf.count(file) && !LevelNumber(file) ? levelOf[file] : std::max(LevelNumber(file), 1);
        for (const std::string& name : types) {
            const engine::TypeInfo* t = engine::TypeRegistry::Get().Find(name);
            if (!t || !t->isComponent) continue;
            for (const engine::FieldInfo& f : t->fields)
                if (f.reference) lines.insert({level, file + ":" + name + "." + f.name});
        }
    }
    for (const auto& [level, l] : lines) std::printf("%d %s\n", level, l.c_str());
    return 0;
}
