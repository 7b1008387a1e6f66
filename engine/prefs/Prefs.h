#pragma once
// The player's saved settings: integers under string keys, kept in one JSON file in the data directory.
//
// Every write goes to disk at once and atomically (a temporary file of this process's own, flush,
// rename), so a crash never loses a value that was already written and no reader ever sees an empty or
// half-written file. What can be kept is kept:
// - A missing file means defaults.
// - A file that exists but can't be opened (permissions, a folder in its place) is reported and left
//   alone: the store starts from defaults and writes nothing over it in this run.
// - A file that is not a JSON object is moved aside under a name no other copy has (kept for a human to
//   look at), reported, and the store starts from defaults. If it cannot be moved, that is reported and
//   nothing is written over it in this run.
// - In a JSON object, each key stands alone: an integer in the 32-bit range (an integral number such as
//   5.0 included) is read; any other value is reported and not read, but written back unchanged, so a
//   value the game cannot read is never lost by a save.
// - Two processes on one data directory: writes take an advisory lock on "settings.json.lock", and each
//   write reads the file afresh under that lock and replaces only the keys this process has set, so a
//   second game instance never undoes another's keys; on the same key the later write wins.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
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

    /// Every readable value, by key.
    const std::map<std::string, int>& values() const { return _values; }
    const std::filesystem::path& filePath() const { return _file; }
    /// False when the file found at start could not be read or moved aside: nothing is written this run.
    bool writable() const { return _writable; }

    /// Test hook: the next write stops after the temporary file is written, as a crash would.
    void SimulateCrashBeforeRenameForTesting() { _crashBeforeRename = true; }

    /// The data directory: the override if given, else $SWARMSHOT_DATA_DIR, else $XDG_DATA_HOME/swarmshot,
    /// else ~/.local/share/swarmshot.
    static std::filesystem::path ResolveDataDir(const std::string& overrideDir);

private:
    enum class ReadResult { Missing, Read, Unopenable, NotAnObject };
    /// Reads the file into values (readable keys) and kept (the others, as they stand).
    ReadResult Read(std::map<std::string, int>& values, nlohmann::json& kept, std::string& problem, bool report) const;
    void Load();
    void MoveAside(const std::string& problem);
    bool Save();

    std::filesystem::path _dir;
    std::filesystem::path _file;
    std::map<std::string, int> _values;
    nlohmann::json _kept = nlohmann::json::object();  // values of the file that are not readable integers
    std::set<std::string> _written;                   // keys this process has set
    bool _writable = true;
    bool _crashBeforeRename = false;
};

}  // namespace engine
