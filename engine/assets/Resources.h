#pragma once
// Loads content by path, relative to the content root, and keeps what it loaded. Paths never leave the root.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/Template.h"

namespace engine {

class Resources {
public:
    explicit Resources(std::filesystem::path contentRoot);

    const std::filesystem::path& contentRoot() const { return _root; }

    /// The file under the content root for a content path. Throws ContentError for a path that is
    /// absolute, escapes the root (also through links), or is empty.
    std::filesystem::path Resolve(const std::string& contentPath) const;
    bool Exists(const std::string& contentPath) const;

    /// Loads (once) an object-tree file. Throws ContentError with the file, object path and field.
    std::shared_ptr<const Template> LoadTemplate(const std::string& contentPath);
    /// Loads (once) any asset by path: ".json" files are templates or data assets (with a "type"); other
    /// kinds of file go to the loader registered for their extension.
    std::shared_ptr<const Asset> Load(const std::string& contentPath);
    template <class T>
    std::shared_ptr<const T> LoadAs(const std::string& contentPath) {
        auto a = Load(contentPath);
        auto t = std::dynamic_pointer_cast<const T>(a);
        if (!t) throw ContentError(contentPath + ": not the expected kind of asset");
        return t;
    }

    /// Reads a whole content file as text.
    std::string ReadText(const std::string& contentPath) const;

    /// Drops everything loaded (for tools that reload after editing).
    void ClearCache() { _cache.clear(); }

    /// The content files that loading this one read (its nested templates, data assets, sounds), directly
    /// or through one another, and the file itself; as far as the loads so far went.
    std::set<std::string> FilesOf(const std::string& contentPath) const;
    /// Loaded assets, by normalised content path.
    using Loaded = std::map<std::string, std::shared_ptr<Asset>>;
    /// Drops these files from the cache, so the next load reads them again from disk, and returns what
    /// was dropped. Copies built before keep what they were built from.
    Loaded Forget(const std::set<std::string>& files);
    /// Puts dropped assets back, over whatever was loaded for those paths since (a reload that failed).
    void Restore(const Loaded& assets);

    /// A field value that replaces the file's own on every component (or data asset) of a type in one
    /// content file, applied when that file is parsed, before anything of it is created.
    struct FieldOverride {
        std::string file;  // normalised content path
        const TypeInfo* type = nullptr;
        std::string field;
        nlohmann::json value;
        /// Components (or data assets) it was applied to so far.
        int applied = 0;
    };
    /// Adds an override for later loads of file. Throws FieldOverrideError for a file that does not
    /// exist, a type that is not registered or a field the type does not have.
    void AddFieldOverride(const std::string& file, const std::string& typeName, const std::string& field,
                          nlohmann::json value);
    /// The overrides of one file (normalised path), in the order they were added.
    std::vector<FieldOverride*> FieldOverridesOf(const std::string& file);
    /// Loads every overridden file now, so that a value of the wrong kind or a type absent from its file
    /// surfaces as a FieldOverrideError before the game starts. Other faults of the files throw their
    /// ContentError as usual.
    void CheckFieldOverrides();

    /// Builds an asset from a whole file's bytes; throws ContentError naming the path for a bad file.
    using FileLoader = std::function<std::shared_ptr<Asset>(const std::string& contentPath, const std::string& bytes)>;
    /// Registers the loader of one file extension (".wav"), at static-initialisation time.
    static void AddFileLoader(const std::string& extension, FileLoader loader);

private:
    std::shared_ptr<const Asset> LoadUncached(const std::string& key);

    std::filesystem::path _root;
    std::map<std::string, std::shared_ptr<Asset>> _cache;
    std::vector<std::string> _loading;  // files being parsed right now, to catch nesting cycles
    std::map<std::string, std::set<std::string>> _reads;  // the files each file read while it loaded
    std::vector<std::unique_ptr<FieldOverride>> _overrides;
};

}  // namespace engine
