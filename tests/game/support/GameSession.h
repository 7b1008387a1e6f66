#pragma once
// The shipped game, headless, from the loader scene to the game scene, with its trace events captured
// and scripted input at screen points given from the top left in [0, 1]. A session may run on a copy of
// the content with some files edited (a field of the game scene, a template), as a designer would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "game/firing/FireManager.h"
#include "game/firing/PrefabManager.h"
#include "game/level/UIManager.h"
#include "game/shell/GameTrace.h"
#include "game/shell/Managers.h"
#include "tests/support/TestEngine.h"

namespace test {

/// Edits of content files, by content path.
using ContentEdits = std::map<std::string, std::function<void(nlohmann::json&)>>;

/// The first component of this type in a file's object tree (depth first).
inline nlohmann::json* FindComponent(nlohmann::json& node, const std::string& type) {
    if (node.contains("components"))
        for (auto& c : node["components"])
            if (c["type"] == type) return &c;
    for (const char* key : {"children", "objects"})
        if (node.contains(key))
            for (auto& child : node[key])
                if (auto* c = FindComponent(child, type)) return c;
    return nullptr;
}

class GameSession {
public:
    /// Where the steady press of the designers' checks lands: the middle of the track.
    static constexpr engine::Vec2 kField{0.5f, 0.6f};

    explicit GameSession(const ContentEdits& edits = {}, bool boot = true)
        : _contentRoot(PrepareContent(_copy, edits)), eng(_contentRoot), input(*eng) {
        GameTrace::SetSink([this](const nlohmann::json& e) {
            events.push_back(e);
            if (onEvent) onEvent(e);
        });
        if (boot) Boot();
    }
    ~GameSession() { GameTrace::SetSink(nullptr); }

    /// Starts in the loader and runs until the game scene is in.
    void Boot() {
        eng->LoadScene(0);
        for (int i = 0; i < 120 && eng->activeSceneIndex() != 1; ++i) eng.Frames(1);
        ASSERT_EQ(eng->activeSceneIndex(), 1) << "the loader did not bring in the game scene";
    }

    void Press(engine::Vec2 at = kField) { input.Press(input.Normalized(at)); }
    void Release() { input.Release(); }

    /// Runs frames until pred holds (checked after each frame) or the limit; returns whether it held.
    template <class Pred>
    bool RunUntil(Pred pred, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            eng.Frames(1);
            if (pred()) return true;
        }
        return false;
    }

    /// Events of this name from index `from` on.
    std::vector<nlohmann::json> Events(const std::string& name, size_t from = 0) const {
        std::vector<nlohmann::json> out;
        for (size_t i = from; i < events.size(); ++i)
            if (events[i]["event"] == name) out.push_back(events[i]);
        return out;
    }
    size_t Count(const std::string& name, size_t from = 0) const { return Events(name, from).size(); }

    /// Plays one run with a steady press until its result panel shows; returns "victory", "lose" or
    /// "undecided".
    std::string PlayRunHolding(engine::Vec2 at = kField) {
        size_t from = events.size();
        eng.Frames(1);
        Press(at);
        bool shown = RunUntil([&] { return Count("panel", from) > 0; });
        Release();
        eng.Frames(1);
        if (!shown) return "undecided";
        return Events("panel", from).front()["which"];
    }

    /// Clicks the result panel's button as a player does: press and release on it.
    void ClickPanelButton() {
        // The button fills the lower third of the screen.
        Press({0.5f, 0.85f});
        eng.Frames(1);
        Release();
        eng.Frames(1);
    }

    /// Live (not destroyed) projectiles under the bullet parent.
    int LiveProjectiles() const {
        int n = 0;
        for (engine::Transform* t : Managers::Prefabs->bulletParent()->children()) n += t->gameObject().destroyed() ? 0 : 1;
        return n;
    }

    std::function<void(const nlohmann::json&)> onEvent;

private:
    static std::filesystem::path PrepareContent(const TempDir& copy, const ContentEdits& edits) {
        if (edits.empty()) return SWARMSHOT_CONTENT_DIR;
        std::filesystem::copy(SWARMSHOT_CONTENT_DIR, copy.path(), std::filesystem::copy_options::recursive);
        for (const auto& [path, edit] : edits) {
            auto file = copy.path() / path;
            nlohmann::json j = nlohmann::json::parse(std::ifstream(file));
            edit(j);
            std::ofstream(file) << j.dump(1);
        }
        return copy.path();
    }

    TempDir _copy;
    std::filesystem::path _contentRoot;

public:
    TestEngine eng;
    engine::ScriptedInput input;
    std::vector<nlohmann::json> events;
};

/// A field of the first component of a type in a file of the shipped content: the figure the game ships.
inline nlohmann::json ShippedField(const std::string& file, const std::string& type, const std::string& field) {
    nlohmann::json j = nlohmann::json::parse(std::ifstream(std::filesystem::path(SWARMSHOT_CONTENT_DIR) / file));
    nlohmann::json* c = FindComponent(j, type);
    if (!c || !c->contains(field)) ADD_FAILURE() << type << "." << field << " in " << file;
    return c && c->contains(field) ? (*c)[field] : nlohmann::json();
}
/// The shots the shipped gun holds and the shipped end stack's health.
inline int ShippedShots() { return ShippedField("scenes/Game.json", "FireManager", "_totalBullets").get<int>(); }
inline int ShippedHealth() { return ShippedField("templates/EndStack.json", "EndStack", "_initialHealth").get<int>(); }

/// An edit that sets one field of the first component of a type in a file.
inline ContentEdits SetField(const std::string& file, const std::string& type, const std::string& field, nlohmann::json value,
                             ContentEdits edits = {}) {
    auto previous = edits[file];
    edits[file] = [=](nlohmann::json& j) {
        if (previous) previous(j);
        nlohmann::json* c = FindComponent(j, type);
        ASSERT_NE(c, nullptr) << type << " in " << file;
        (*c)[field] = value;
    };
    return edits;
}

}  // namespace test
