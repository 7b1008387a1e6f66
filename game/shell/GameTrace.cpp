/*
 * Puts one event into a JSON object for the sink; without a current engine it has no frame or t.
 */
#include "game/shell/GameTrace.h"

#include "engine/app/Engine.h"

void GameTrace::Event(const char* name, nlohmann::json fields) {
    if (!_sink) return;
    nlohmann::json e = nlohmann::json::object();
    if (engine::Engine::HasCurrent()) {
        auto& time = engine::Engine::Get().time();
        e["frame"] = time.frameCount;
        e["t"] = time.time;
    }
    e["event"] = name;
    // Copied last, so a field named like a standard one replaces it.
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) e[k] = v;
    _sink(e);
}
