#pragma once
// Our stand-in for the publisher's analytics SDK: the two start-up calls and the three level
// notifications. Each notification is appended as one JSON line to events.jsonl in the player's data
// folder, so a designer can read a play session afterwards:
//   {"event": "level_started", "level": 3, "time": 1767052800}
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PublisherSdk {
public:
    using ReadyListener = std::function<void()>;
    static constexpr const char* kEventsFile = "events.jsonl";

    /// Registers the listener called once the SDK is ready.
    static void AddReadyListener(ReadyListener listener);
    /// Initialises the SDK. The stand-in needs no set-up: it is ready at once, so it calls the ready
    /// listeners before returning (on the main loop, like every call into it).
    static void Initialize();
    static bool isInitialized() { return _initialized; }

    static void LevelStarted(std::int64_t level);
    static void LevelCompleted(std::int64_t level);
    static void LevelFailed(std::int64_t level);

    /// Forgets listeners and the initialised state (a new loader scene, or a test).
    static void Reset();

private:
    static void Notify(const char* name, std::int64_t level);

    static inline std::vector<ReadyListener> _listeners;
    static inline bool _initialized = false;
};
