/*
 * Turns content paths into files under one root and into cached, shared assets. Load normalises a
 * path to a key, answers from the cache when it can, and otherwise hands the text to an extension
 * loader, the data asset parser or the template parser. The parsers call back into Load and
 * LoadTemplate for nested files, so _loading works as a stack of the files in progress and _reads
 * records which file asked for which. Field overrides must be added before the loads they should
 * affect.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/assets/ContentError.h"
#include "engine/assets/TemplateParser.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// A function-local static, so the map exists as soon as the first registration runs, whatever
// order the static initialisers of different source files take.
std::map<std::string, Resources::FileLoader>& FileLoaders() {
    static std::map<std::string, Resources::FileLoader> loaders;
    return loaders;
}
}  // namespace

void Resources::AddFileLoader(const std::string& extension, FileLoader loader) { FileLoaders()[extension] = std::move(loader); }

// Kept in canonical form because Resolve compares it, part by part, with link-resolved paths.
Resources::Resources(fs::path contentRoot) : _root(fs::weakly_canonical(contentRoot)) {}

fs::path Resources::Resolve(const std::string& contentPath) const {
    if (contentPath.empty()) throw ContentError("empty content path");
    fs::path p(contentPath);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        throw ContentError("content path \"" + contentPath + "\" must be relative to the content folder");
    // "a/../b.json" becomes "b.json" and passes, while "a/../../b.json" becomes "../b.json" and is
    // refused before the disk is touched.
    fs::path normal = p.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") throw ContentError("content path \"" + contentPath + "\" leaves the content folder");
    fs::path full = _root / normal;
    // Links may point anywhere: the resolved file must still be inside the root.
    std::error_code ec;
    fs::path real = fs::weakly_canonical(full, ec);
    if (ec) real = full;
    auto rel = real.lexically_relative(_root);
    if (rel.empty() || *rel.begin() == "..") throw ContentError("content path \"" + contentPath + "\" leaves the content folder");
    return real;
}

bool Resources::Exists(const std::string& contentPath) const {
    try {
        std::error_code ec;
        return fs::is_regular_file(Resolve(contentPath), ec);
    } catch (const ContentError&) {
        return false;
    }
}

std::string Resources::ReadText(const std::string& contentPath) const {
    fs::path file = Resolve(contentPath);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(contentPath + ": file not found in the content folder");
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

void Resources::AddFieldOverride(const std::string& file, const std::string& typeName, const std::string& field,
                                 nlohmann::json value) {
    std::string key;
    try {
        // The same normal form Load uses for its keys; another spelling would never match when the
        // file is parsed.
        key = fs::path(file).lexically_normal().generic_string();
        // The empty error only jumps to the handler below, so a bad path and an absent file give
        // the same message.
        if (!Exists(key)) throw ContentError("");
    } catch (const ContentError&) {
        throw FieldOverrideError("no content file \"" + file + "\"");
    }
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type) throw FieldOverrideError("unknown type \"" + typeName + "\"");
    if (!type->FindField(field)) {
        std::string fields;
        for (auto& f : type->fields) fields += (fields.empty() ? "" : ", ") + f.name;
        throw FieldOverrideError(typeName + " has no field \"" + field + "\"" +
                                 (fields.empty() ? std::string(" (it has none)") : " (it has " + fields + ")"));
    }
    // Held by pointer, so what FieldOverridesOf hands out stays valid when _overrides grows.
    auto o = std::make_unique<FieldOverride>();
    o->file = key;
    o->type = type;
    o->field = field;
    o->value = std::move(value);
    _overrides.push_back(std::move(o));
}

std::vector<Resources::FieldOverride*> Resources::FieldOverridesOf(const std::string& file) {
    std::vector<FieldOverride*> out;
    for (auto& o : _overrides)
        if (o->file == file) out.push_back(o.get());
    return out;
}

void Resources::CheckFieldOverrides() {
    for (auto& o : _overrides) {
        Load(o->file);
        // Parsing raises applied, so zero after the load means nothing in the file took the value.
        if (o->applied == 0)
            throw FieldOverrideError(o->file + ": " + o->type->name + "." + o->field + ": the file has no " + o->type->name);
    }
}

std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& contentPath) {
    // Building a copy of a file inside itself (directly or through others) never ends.
    std::string key = fs::path(contentPath).lexically_normal().generic_string();
    // Load tolerates a reference back to a file in progress, but nesting copies nodes, which are
    // incomplete at that point. If a.json nests b.json and b.json nests a.json, the message ends
    // in "a.json -> b.json -> a.json".
    if (std::find(_loading.begin(), _loading.end(), key) != _loading.end()) {
        std::string chain;
        for (auto& l : _loading) chain += l + " -> ";
        throw ContentError("template cycle: " + chain + key);
    }
    auto a = Load(contentPath);
    auto t = std::dynamic_pointer_cast<const Template>(a);
    if (!t) throw ContentError(contentPath + ": a data asset, not an object tree");
    return t;
}

std::shared_ptr<const Asset> Resources::Load(const std::string& contentPath) {
    Resolve(contentPath);  // reject bad paths before touching the cache
    std::string key = fs::path(contentPath).lexically_normal().generic_string();
    // Recorded before the cache lookup, so a file that was loaded earlier still counts as read by
    // the one in progress.
    if (!_loading.empty()) _reads[_loading.back()].insert(key);
    if (std::find(_loading.begin(), _loading.end(), key) != _loading.end()) {
        // A field referring back to a file being parsed is fine: it will be complete once loading ends.
        if (auto it = _cache.find(key); it != _cache.end()) return it->second;
        throw ContentError(key + ": refers back to itself before it is readable");
    }
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;
    _loading.push_back(key);
    try {
        auto a = LoadUncached(key);
        _loading.pop_back();
        return a;
    } catch (...) {
        _loading.pop_back();
        // LoadUncached caches a JSON asset before parsing it, so a failed parse must take the
        // half-filled entry out again or the next Load would return it.
        _cache.erase(key);
        throw;
    }
}

std::set<std::string> Resources::FilesOf(const std::string& contentPath) const {
    std::set<std::string> files;
    std::vector<std::string> todo{fs::path(contentPath).lexically_normal().generic_string()};
    while (!todo.empty()) {
        std::string f = std::move(todo.back());
        todo.pop_back();
        // files doubles as the visited set, which ends the walk when files refer to each other in
        // a circle.
        if (!files.insert(f).second) continue;
        if (auto it = _reads.find(f); it != _reads.end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
    return files;
}

// Leaves _reads alone, so FilesOf still answers for dropped files.
Resources::Loaded Resources::Forget(const std::set<std::string>& files) {
    Loaded dropped;
    for (const std::string& f : files)
        if (auto it = _cache.find(f); it != _cache.end()) {
            dropped.insert(*it);
            _cache.erase(it);
        }
    return dropped;
}

void Resources::Restore(const Loaded& assets) {
    for (const auto& [path, asset] : assets) _cache[path] = asset;
}

std::shared_ptr<const Asset> Resources::LoadUncached(const std::string& key) {
    std::string text = ReadText(key);
    // Extension loaders come first; what they don't claim is parsed as JSON.
    if (auto it = FileLoaders().find(fs::path(key).extension().string()); it != FileLoaders().end()) {
        std::shared_ptr<Asset> asset = it->second(key, text);
        asset->_assetPath = key;
        _cache[key] = asset;
        return asset;
    }
    nlohmann::json j = ParseJsonText(key, text);
    if (j.is_object() && j.contains("type")) {
        if (!j["type"].is_string()) throw ContentError(key + ": \"type\" must be the name of a data asset type");
        std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || type->isComponent) throw ContentError(key + ": unknown data asset type \"" + typeName + "\"");
        std::shared_ptr<DataAsset> asset(type->createAsset());
        asset->_assetPath = key;
        _cache[key] = asset;
        ParseDataAsset(*this, key, j, *type, *asset);
        return asset;
    }
    auto t = std::make_shared<Template>();
    t->_assetPath = key;
    _cache[key] = t;  // a field may refer back to this file while it is parsed
    ParseTemplate(*this, key, j, *t);
    return t;
}

}  // namespace engine
