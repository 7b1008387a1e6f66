/*
 * Follows a play session through the phases waiting, playing, decided and panel shown, and feeds
 * scripted pointer input into it. OnEvent moves the phase, prints the summary line and sets flags
 * for presses, releases and clicks; BeforeFrame turns those flags into posted input, and
 * AfterFrame reports when the session is finished or a phase has lasted too long. The button
 * helpers find what a click would really hit, so the result panel's button can be told from those
 * present before it.
 */
#include "game/shell/PlaySession.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

using engine::InputEvent;
using engine::Vec2;
using json = nlohmann::json;

namespace {

float TimeOf(const json& event) { return event.contains("t") && event["t"].is_number() ? event["t"].get<float>() : 0.0f; }

std::string Number(const json& j, const char* key) {
    if (!j.contains(key)) return "?";
    const json& v = j[key];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// Every button that a click at the centre of its rectangle reaches, in draw order, with that centre.
template <class Fn>
void ForEachReachableButton(engine::Engine& engine, Fn fn) {
    engine::UiSystem& ui = engine.ui();
    for (engine::Canvas* canvas : ui.CanvasesInDrawOrder()) {
        if (canvas->renderMode != engine::CanvasMode::ScreenSpace) continue;
        float scale = canvas->ScaleFactor(ui.screenSize());
        canvas->ForEachElement(ui.screenSize(), [&](const engine::Canvas::Element& e) {
            engine::Button* b = e.object->GetComponent<engine::Button>();
            if (!b || !b->IsClickable()) return;
            Vec2 corners[4];
            e.Corners(corners);
            // The corners are in canvas units: a quarter of their sum is the centre, and the scale
            // makes it screen pixels. Corners (10,10), (30,10), (30,20) and (10,20) sum to
            // (80,60), so scale 2 gives (40,30).
            Vec2 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * (0.25f * scale);
            if (ui.ClickableAt(centre) == b) fn(b, centre);
        });
    }
}

}  // namespace

std::string PlaySession::SummaryLine(const json& loaded, const json& decision, int shots) {
    bool win = decision.contains("win") && decision["win"].is_boolean() && decision["win"].get<bool>();
    char t[32];
    // A time missing from either event counts as 0. Events at 1.5 and 6.02 print as t=4.52.
    std::snprintf(t, sizeof t, "%.2f", static_cast<double>(TimeOf(decision)) - static_cast<double>(TimeOf(loaded)));
    return "level=" + Number(loaded, "number") + " result=" + (win ? "win" : "lose") + " arrivals=" +
           Number(decision, "count") + " health=" + Number(decision, "health") + " shots=" + std::to_string(shots) +
           " t=" + t;
}

std::set<int> PlaySession::ClickableButtons(engine::Engine& engine) {
    std::set<int> ids;
    ForEachReachableButton(engine, [&](engine::Button* b, Vec2) { ids.insert(b->GetInstanceID()); });
    return ids;
}

engine::Button* PlaySession::FindPanelButton(engine::Engine& engine, const std::set<int>& before, Vec2& at) {
    // The panel is drawn over the rest, so the last reachable button is the topmost; one that was
    // there before the panel (a sound toggle on the HUD) is taken only when there is no other.
    engine::Button *fresh = nullptr, *any = nullptr;
    Vec2 freshAt{0}, anyAt{0};
    ForEachReachableButton(engine, [&](engine::Button* b, Vec2 centre) {
        any = b;
        anyAt = centre;
        if (!before.count(b->GetInstanceID())) {
            fresh = b;
            freshAt = centre;
        }
    });
    // With nothing reachable, the result is null and the point is zero, so the caller must test
    // the result first.
    at = fresh ? freshAt : anyAt;
    return fresh ? fresh : any;
}

void PlaySession::OnEvent(const json& event) {
    std::string name = event.value("event", "");
    if (name == "level_loaded") {
        _loaded = event;
        _shots = 0;
        _phase = Phase::Playing;
        _phaseStart = TimeOf(event);
        // _clickPressed is kept, since the press that began this run may still need its release.
        _clickDue = false;
        if (_options.hold) {
            _releaseDue = _holding;  // restarted while held: lift first
            _pressDue = true;
        }
    } else if (name == "shot") {
        ++_shots;
    } else if (name == "decision") {
        if (_phase == Phase::Decided || _phase == Phase::PanelShown) return;  // a run is decided once
        std::string line = SummaryLine(_loaded, event, _shots) + "\n";
        std::fputs(line.c_str(), _out);
        std::fflush(_out);
        ++_decidedRuns;
        _phase = Phase::Decided;
        _phaseStart = TimeOf(event);
        // A run decided before its press was posted must not be pressed afterwards.
        _pressDue = false;
        if (_holding) _releaseDue = true;
        // Taken at the decision, before the panel event, so the panel's own buttons count as new
        // later.
        if (engine::Engine::HasCurrent()) _buttonsBeforePanel = ClickableButtons(engine::Engine::Get());
    } else if (name == "panel") {
        if (_phase != Phase::Decided) return;
        _phase = Phase::PanelShown;
        _phaseStart = TimeOf(event);
        // With untilEnd and levels at 2, the first panel is clicked and the second ends the
        // session unclicked. With neither untilEnd nor hold, nothing is clicked.
        if (_options.untilEnd && _decidedRuns >= _options.levels) _done = true;
        else if (_options.hold || _options.untilEnd) _clickDue = true;
    }
}

void PlaySession::BeforeFrame(engine::Engine& engine) {
    engine::InputState& input = engine.input();
    Vec2 screen = engine.ui().screenSize();
    if (_clickPressed) {
        // The release of the click, one frame after its press.
        input.Post(InputEvent::PointerUp(_clickAt));
        _clickPressed = false;
    }
    // Release goes before press: on a restart while held both are due in one frame, and the other
    // order would end the new hold at once and leave _holding false.
    if (_releaseDue) {
        input.Post(InputEvent::PointerUp(engine::ScreenFromNormalized(*_options.hold, screen)));
        _releaseDue = _holding = false;
    }
    if (_pressDue) {
        input.Post(InputEvent::PointerDown(engine::ScreenFromNormalized(*_options.hold, screen)));
        _pressDue = false;
        _holding = true;
    }
    if (_clickDue && !_clickPressed) {
        // A panel that pops in may not be reachable on its first frame: look again each frame.
        if (FindPanelButton(engine, _buttonsBeforePanel, _clickAt)) {
            // _clickPressed is set after the release step above has run, so the pointer stays down
            // for one whole frame.
            input.Post(InputEvent::PointerDown(_clickAt));
            _clickPressed = true;
            _clickDue = false;
        }
    }
}

PlaySession::Status PlaySession::AfterFrame(engine::Engine& engine) {
    if (_done) return Status::Done;
    if (!_options.timeout) return Status::Running;
    // Measured from the start of the phase, not of the run: with a limit of 30, a run decided
    // after 25 s still has 30 s for its panel.
    float waited = engine.time().time - _phaseStart;
    if (waited < *_options.timeout) return Status::Running;
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", static_cast<double>(*_options.timeout));
    std::string level = _loaded.is_null() ? "" : "level " + Number(_loaded, "number") + ": ";
    switch (_phase) {
    case Phase::WaitingForLevel: _message = std::string("no level was loaded within ") + limit + " s"; break;
    case Phase::Playing: _message = level + "the run was not decided within " + limit + " s"; break;
    case Phase::Decided: _message = level + "no result panel within " + limit + " s of the decision"; break;
    case Phase::PanelShown: _message = level + "no new level run within " + limit + " s of the result panel"; break;
    }
    return Status::TimedOut;
}
