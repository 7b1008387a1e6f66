#pragma once
// What the command line does with a play session, driven by the game's trace events: the summary line
// of each decided level run, the --hold presses, the click on the result panel's button, and when to
// stop (--until-end, --levels, --timeout).
//
// A level run starts with `level_loaded`, is decided with `decision` and ends with `panel`. With a hold
// point, the press lands on the first frame after the level was initialised and is released on the frame
// after the decision. Panels are clicked through (a press on the button, the release on the next frame,
// as a finger would) with a hold point or a --levels count, except the last one a --levels run waits for.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Button;
class Engine;
}  // namespace engine

struct PlayOptions {
    std::optional<engine::Vec2> hold;  // [0, 1] from the top left
    bool untilEnd = false;
    int levels = 1;  // decided runs to stop after, under untilEnd
    std::optional<float> timeout;  // game seconds per level run; nullopt: no limit
};

class PlaySession {
public:
    enum class Status { Running, Done, TimedOut };

    PlaySession(PlayOptions options, std::FILE* summaryOut) : _options(options), _out(summaryOut) {}

    /// Every game trace event, as it happens.
    void OnEvent(const nlohmann::json& event);
    /// Posts the presses, releases and clicks due in the frame about to run.
    void BeforeFrame(engine::Engine& engine);
    /// Whether to go on after a frame; TimedOut sets message().
    Status AfterFrame(engine::Engine& engine);
    const std::string& message() const { return _message; }
    int decidedRuns() const { return _decidedRuns; }

    /// "level=1 result=win arrivals=12 health=10 shots=20 t=4.52"
    static std::string SummaryLine(const nlohmann::json& loaded, const nlohmann::json& decision, int shots);
    /// The clickable button that a click at its centre reaches, topmost first, preferring one not in
    /// `before` (instance ids); null when there is none. Sets the screen point to click.
    static engine::Button* FindPanelButton(engine::Engine& engine, const std::set<int>& before, engine::Vec2& at);
    /// Instance ids of every button a click reaches now.
    static std::set<int> ClickableButtons(engine::Engine& engine);

private:
    enum class Phase { WaitingForLevel, Playing, Decided, PanelShown };

    PlayOptions _options;
    std::FILE* _out;
    Phase _phase = Phase::WaitingForLevel;
    nlohmann::json _loaded;  // this run's level_loaded event
    int _shots = 0;
    int _decidedRuns = 0;
    float _phaseStart = 0;  // game time the current phase began
    bool _pressDue = false, _releaseDue = false, _holding = false;
    bool _clickDue = false, _clickPressed = false;
    engine::Vec2 _clickAt{0};
    std::set<int> _buttonsBeforePanel;
    bool _done = false;
    std::string _message;
};
