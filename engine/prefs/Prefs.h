#pragma once
// The player's saved settings: integers under string keys, kept in one JSON file in the data directory.
//
// Every write goes to disk at once and atomically (temporary file, flush, rename), so a crash never
// loses a value that was already written. A missing file means defaults. A file that can't be read
// is moved aside (kept for a human to look at), logged, and the store starts from defaults.
#include <filesystem>
#include <map>
#include <string>

namespace engine {

class Prefs {
public:
    static constexpr const char* kFileName = "settings.json";

    /// Opens (and creates if needed) the store in dataDir.
    explicit Prefs(std::filesystem::path dataDir);

    bool HasKey(const std::string& key) const { return _values.count(key) != 0; }
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// Stores the value and writes the file. A failed write is logged and the value kept in memory.
    void SetInt(const std::string& key, int value);

    const std::filesystem::path& filePath() const { return _file; }

    /// Test hook: the next write stops after the temporary file is written, as a crash would.
    void SimulateCrashBeforeRenameForTesting() { _crashBeforeRename = true; }

    /// The data directory: the override if given, else $SWARMSHOT_DATA_DIR, else $XDG_DATA_HOME/swarmshot,
    /// else ~/.local/share/swarmshot.
    static std::filesystem::path ResolveDataDir(const std::string& overrideDir);

private:
    void Load();
    bool Save();

    std::filesystem::path _dir;
    std::filesystem::path _file;
    std::map<std::string, int> _values;
    bool _crashBeforeRename = false;
};

}  // namespace engine
