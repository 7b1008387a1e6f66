#pragma once
// The shipped game, headless, from the loader scene to the game scene, with its trace events captured
// and scripted input at screen points given from the top left in [0, 1].
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "game/firing/FireManager.h"
#include "game/level/UIManager.h"
#include "game/shell/GameTrace.h"
#include "game/shell/Managers.h"
#include "tests/support/TestEngine.h"

namespace test {

class GameSession {
public:
    /// Where the steady press of the designers' checks lands: the middle of the track.
    static constexpr engine::Vec2 kField{0.5f, 0.6f};

    explicit GameSession(bool boot = true) : input(*eng) {
        GameTrace::SetSink([this](const nlohmann::json& e) { events.push_back(e); });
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
    bool RunUntilEvent(const std::string& name, int maxFrames = 60 * 60) {
        size_t seen = events.size();
        return RunUntil([&] { return Count(name, seen) > 0; }, maxFrames);
    }

    /// Events of this name from index `from` on.
    std::vector<nlohmann::json> Events(const std::string& name, size_t from = 0) const {
        std::vector<nlohmann::json> out;
        for (size_t i = from; i < events.size(); ++i)
            if (events[i]["event"] == name) out.push_back(events[i]);
        return out;
    }
    size_t Count(const std::string& name, size_t from = 0) const { return Events(name, from).size(); }

    /// Plays one run with a steady press until its result panel shows; returns "victory" or "lose".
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
        // The button fills the lower third of the screen, so its middle is at 5/6 from the top.
        Press({0.5f, 0.85f});
        eng.Frames(1);
        Release();
        eng.Frames(1);
    }

    TestEngine eng{SWARMSHOT_CONTENT_DIR};
    engine::ScriptedInput input;
    std::vector<nlohmann::json> events;
};

}  // namespace test
