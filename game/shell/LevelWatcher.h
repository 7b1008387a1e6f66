#pragma once
// Live level editing (--watch): when the file of the level in play, or a file it read while it loaded (its
// nested templates, data assets, sounds), changes on disk, the level is read again and its run starts
// over. A bad edit is shown over the game and logged, and the last good level plays on; saving a mended
// file reloads it. Files are compared by modification time and size, once a second of game time.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/WeakRef.h"

namespace engine {
class Engine;
class Object;
class Text;
}  // namespace engine

class LevelWatcher {
public:
    static constexpr float kCheckInterval = 1.0f;

    /// Every game trace event: a level_loaded names the level to watch and its files are noted.
    void OnEvent(const nlohmann::json& event);
    /// Between frames: checks the files when a check is due.
    void Update(engine::Engine& engine);
    /// Checks the files now; on a change reloads the level (or shows why it can't). True on a change.
    bool Check(engine::Engine& engine);

    /// The content error of the last bad edit; empty once an edit loaded.
    const std::string& error() const { return _error; }
    /// The text shown over the game while an edit is bad (null when none was ever shown).
    engine::Text* errorText() const { return _text.Get(); }
    const std::string& levelPath() const { return _levelPath; }

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type modified{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> StampsOf(engine::Engine& engine, const std::string& levelPath) const;
    void ShowError(engine::Engine& engine, const std::string& message);
    void HideError();

    std::string _levelPath;  // content path of the level template
    std::map<std::string, Stamp> _stamps;
    float _lastCheck = 0;
    std::string _error;
    engine::WeakRef<engine::Object> _overlay;
    engine::WeakRef<engine::Text> _text;
};
