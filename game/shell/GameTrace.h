#pragma once
// Game events for designers, tests and tools: one JSON object per event, with the frame and game time
// counted from the start of the process. Nothing is built unless someone listens.
#include <functional>
#include <nlohmann/json.hpp>

class GameTrace {
public:
    using Sink = std::function<void(const nlohmann::json& event)>;

    /// Routes every later event to sink (an empty sink stops tracing).
    static void SetSink(Sink sink) { _sink = std::move(sink); }
    static bool enabled() { return static_cast<bool>(_sink); }

    /// Sends {"frame": F, "t": T, "event": name, ...fields}. fields must be a JSON object (or null).
    static void Event(const char* name, nlohmann::json fields = nullptr);

private:
    static inline Sink _sink;
};
