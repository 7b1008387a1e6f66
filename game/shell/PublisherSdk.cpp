/*
 * Keeps the start-up listeners and reports level notifications in two places. Each of the three
 * level calls goes through Notify, which emits a trace event first and then, only while an engine
 * exists, appends a line to the events file in the data folder.
 */
#include "game/shell/PublisherSdk.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "game/shell/GameTrace.h"

void PublisherSdk::AddReadyListener(ReadyListener listener) { _listeners.push_back(std::move(listener)); }

void PublisherSdk::Initialize() {
    _initialized = true;
    // Copy first: a listener may register another one.
    auto listeners = _listeners;
    // _initialized is already true here, so listeners see the SDK as ready. They stay registered:
    // another Initialize calls them again.
    for (auto& l : listeners)
        if (l) l();
}

void PublisherSdk::Reset() {
    _listeners.clear();
    _initialized = false;
}

void PublisherSdk::LevelStarted(std::int64_t level) { Notify("level_started", level); }
void PublisherSdk::LevelCompleted(std::int64_t level) { Notify("level_completed", level); }
void PublisherSdk::LevelFailed(std::int64_t level) { Notify("level_failed", level); }

void PublisherSdk::Notify(const char* name, std::int64_t level) {
    GameTrace::Event("sdk", {{"name", name}, {"level", level}});
    if (!engine::Engine::HasCurrent()) return;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    nlohmann::json line = {{"event", name}, {"level", level}, {"time", seconds}};
    auto file = engine::Engine::Get().config().dataDir / kEventsFile;
    std::ofstream out(file, std::ios::app);
    out << line.dump() << '\n';
    // Closing flushes the buffered line, so a failed write shows in the stream state tested next.
    out.close();
    // Analytics must never stop the game: a folder we cannot write to is only logged.
    if (!out) engine::Log::Warning("analytics: could not append to " + file.string());
    else engine::PlayerDataWritten();
}
