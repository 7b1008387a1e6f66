/*
 * Turns script text into checked events and plays them back frame by frame. Parse reads line by
 * line: ReadStart and ReadLine check the shape of a line, and Parse itself checks what depends on
 * earlier lines, such as duplicates and releases without a press. The playback side relies on
 * those checks and tests nothing again. Frame times and screen sizes are looked up by frame index,
 * while events form one list that PostDue walks forward with a cursor, so a script object plays
 * through once.
 */
#include "game/shell/InputScript.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

using engine::InputEvent;
using engine::InputEventType;
using engine::Vec2;
using json = nlohmann::json;

namespace {

// The keys of an event line. "start" and "end" are not among them because Parse takes those lines
// out before ReadLine sees them.
const std::set<std::string> kKeys = {"frame", "t", "dt", "screen", "type", "x", "y", "px", "id", "button"};

// A [w, h] of positive pixel counts.
bool ReadSize(const json& j, std::pair<int, int>& out) {
    // out is written only once both numbers have passed. They are compared as long long, so 70000
    // or a number too big for an int is refused before the narrowing below.
    if (!j.is_array() || j.size() != 2) return false;
    for (const json& n : j)
        if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > 65536) return false;
    out = {j[0].get<int>(), j[1].get<int>()};
    return true;
}

// Reads a "start" line's object. Returns the reason it is bad, or "".
std::string ReadStart(const json& j, InputScript::Start& start) {
    // Fills start as it goes, so after a failure it may be half filled; Parse then drops it with
    // the whole script. An empty object is accepted and leaves every part unset.
    if (!j.is_object()) return "\"start\" must be an object";
    for (auto& [k, v] : j.items()) {
        if (k == "seed") {
            // The JSON parser stores a whole number without a minus sign as unsigned, so -1 and
            // 7.0 both fail the first test. 4294967295 still fits the 32-bit seed, 4294967296 does
            // not.
            if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 0xffffffffu) return "\"seed\" must be a whole number from 0 to 4294967295";
            start.seed = v.get<std::uint32_t>();
        } else if (k == "settings") {
            if (!v.is_object()) return "\"settings\" must be an object of whole numbers";
            std::map<std::string, int> values;
            for (auto& [key, n] : v.items()) {
                if (!n.is_number_integer() || n.get<long long>() < INT32_MIN || n.get<long long>() > INT32_MAX)
                    return "the setting \"" + key + "\" must be a whole number";
                values[key] = n.get<int>();
            }
            start.settings = std::move(values);
        } else if (k == "screen") {
            std::pair<int, int> size;
            if (!ReadSize(v, size)) return "\"screen\" must be [width, height] in pixels";
            start.screen = size;
        } else {
            return "unknown key \"" + k + "\" in \"start\"";
        }
    }
    return "";
}

// Reads one line into ev (and frameTime or screen for a "dt" or "screen" line). Returns the reason it is
// bad, or "".
std::string ReadLine(const json& j, InputScript::Event& ev, std::optional<float>& frameTime, std::optional<std::pair<int, int>>& screen) {
    if (!j.is_object()) return "expected a JSON object";
    for (auto& [k, v] : j.items())
        if (!kKeys.count(k)) return "unknown key \"" + k + "\"";
    bool hasFrame = j.contains("frame"), hasT = j.contains("t");
    // Equal flags mean both keys or neither, so one test refuses both cases. From here on an event
    // without a frame is one timed by t.
    if (hasFrame == hasT) return "give exactly one of \"frame\" and \"t\"";
    if (hasFrame) {
        const json& f = j["frame"];
        if (!f.is_number_integer() || f.get<long>() < 0) return "\"frame\" must be a whole number from 0";
        ev.frame = f.get<long>();
    } else {
        const json& t = j["t"];
        // Finite is tested on the float, since that is what gets stored: 1e39 is a fine double but
        // becomes infinite as a float.
        if (!t.is_number() || t.get<double>() < 0 || !std::isfinite(t.get<float>())) return "\"t\" must be a number of seconds from 0";
        ev.t = t.get<float>();
    }
    // Both are stored under a frame index. Parse dereferences ev.frame for them without looking,
    // which this check makes valid.
    for (const char* key : {"dt", "screen"})
        if (j.contains(key) && !hasFrame) return std::string("\"") + key + "\" belongs to a \"frame\"";
    if (j.contains("dt")) {
        // A frame of no time is what a window gives on the frame it comes back from a pause.
        const json& dt = j["dt"];
        if (!dt.is_number() || dt.get<double>() < 0 || !std::isfinite(dt.get<float>())) return "\"dt\" must be a number of seconds from 0";
        frameTime = dt.get<float>();
    }
    if (j.contains("screen")) {
        std::pair<int, int> size;
        if (!ReadSize(j["screen"], size)) return "\"screen\" must be [width, height] in pixels";
        screen = size;
    }
    // A line that only sets a frame's length or size is complete here. Pointer keys on it would
    // have no effect, so they are refused rather than ignored. With a "type" the same line is also
    // an event and goes on below.
    if ((frameTime || screen) && !j.contains("type")) {
        for (const char* k : {"x", "y", "px", "id", "button"})
            if (j.contains(k)) return std::string("\"") + k + "\" needs a \"type\"";
        return "";
    }
    if (!j.contains("type") || !j["type"].is_string()) return "\"type\" must be \"press\", \"move\", \"release\" or \"cancel\"";
    std::string type = j["type"].get<std::string>();
    if (type == "press") ev.kind = InputScript::Kind::Press;
    else if (type == "move") ev.kind = InputScript::Kind::Move;
    else if (type == "release") ev.kind = InputScript::Kind::Release;
    else if (type == "cancel") ev.kind = InputScript::Kind::Cancel;
    else return "\"type\" must be \"press\", \"move\", \"release\" or \"cancel\", got \"" + type + "\"";
    // The kind is already known here, which lets a cancel without a finger be refused: the mouse
    // has no cancel.
    if (j.contains("id")) {
        if (!j["id"].is_number_integer() || j["id"].get<long long>() < 0) return "\"id\" must be a finger number from 0";
        ev.finger = j["id"].get<std::int64_t>();
        if (j.contains("button")) return "\"button\" is the mouse's, not a finger's";
    } else if (ev.kind == InputScript::Kind::Cancel) {
        return "a cancel takes a finger's \"id\"";
    }
    if (j.contains("button")) {
        const json& b = j["button"];
        // The range matters beyond the message: Parse uses the button as an index into an array of
        // three.
        if (!b.is_number_integer() || b.get<long long>() < 0 || b.get<long long>() > 2) return "\"button\" must be 0, 1 or 2";
        // A mouse move therefore keeps button 0, the default.
        if (ev.kind == InputScript::Kind::Move) return "a move has no \"button\"";
        ev.button = b.get<int>();
    }
    bool hasX = j.contains("x"), hasY = j.contains("y");
    if (hasX != hasY) return "give both \"x\" and \"y\"";
    if (j.contains("px")) {
        const json& p = j["px"];
        // Only one of at and px is ever set, so PostDue never has to choose between them.
        if (hasX) return "give \"x\" and \"y\" or \"px\", not both";
        // Not bound to the screen: a window made smaller leaves the pointer where it was, off it.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() || !std::isfinite(p[0].get<double>()) ||
            !std::isfinite(p[1].get<double>()))
            return "\"px\" must be [x, y] in pixels from the top-left corner";
        ev.px = std::pair(p[0].get<double>(), p[1].get<double>());
    } else if (hasX) {
        for (const char* k : {"x", "y"}) {
            const json& c = j[k];
            if (!c.is_number() || c.get<double>() < 0 || c.get<double>() > 1)
                return std::string("\"") + k + "\" must be a number in [0, 1]";
        }
        // A release or cancel may get past this chain with neither point set; PostDue then uses
        // the last known position. A press or move may not, so there is always a position to fall
        // back on.
        ev.at = Vec2(j["x"].get<float>(), j["y"].get<float>());
    } else if (ev.kind == InputScript::Kind::Press || ev.kind == InputScript::Kind::Move) {
        return "a " + type + " needs \"x\" and \"y\" (or \"px\")";
    }
    return "";
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    // What is down as the file goes, so that a release of something never pressed is caught here.
    bool mouseDown[3] = {false, false, false};
    std::set<std::int64_t> fingersDown;
    bool first = true;
    // Counts every line of the text from 1, blank ones included, so that the number in an error
    // matches what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // Skipped before first is cleared, so blank lines may stand above the "start" line. The \r
        // covers blank lines with Windows endings.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        // With exceptions turned off a syntax error gives a discarded value, which becomes an
        // ordinary error with a line number.
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded()) return fail("not a JSON object");
        bool wasFirst = first;
        first = false;
        if (j.is_object() && j.contains("start")) {
            if (j.size() != 1) return fail("a \"start\" line holds nothing else");
            if (!wasFirst) return fail("the \"start\" line must come first");
            Start start;
            if (std::string why = ReadStart(j["start"], start); !why.empty()) return fail(why);
            script._start = std::move(start);
            continue;
        }
        if (j.is_object() && j.contains("end")) {
            if (j.size() != 1) return fail("an \"end\" line holds nothing else");
            const json& e = j["end"];
            if (!e.is_object() || e.size() != 1 || !e.contains("frames") || !e["frames"].is_number_integer() || e["frames"].get<long>() < 0)
                return fail("\"end\" must be {\"frames\": n}, the frames the run lasted");
            // Only a second "end" is refused; its place in the file is not checked.
            if (script._endFrames) return fail("the script already has an \"end\"");
            script._endFrames = e["frames"].get<long>();
            continue;
        }
        Event ev;
        ev.line = number;
        std::optional<float> frameTime;
        std::optional<std::pair<int, int>> screen;
        if (std::string why = ReadLine(j, ev, frameTime, screen); !why.empty()) return fail(why);
        // emplace leaves an existing entry alone and reports false, which is how a second "dt" for
        // one frame is found.
        if (frameTime && !script._frameTimes.emplace(*ev.frame, *frameTime).second)
            return fail("frame " + std::to_string(*ev.frame) + " already has a \"dt\"");
        if (screen && !script._screens.emplace(*ev.frame, *screen).second)
            return fail("frame " + std::to_string(*ev.frame) + " already has a \"screen\"");
        // The same condition under which ReadLine returned early: ev has no real kind here and
        // must not reach the event list.
        if ((frameTime || screen) && !j.contains("type")) continue;
        if (ev.finger) {
            bool down = fingersDown.count(*ev.finger) > 0;
            std::string who = "finger " + std::to_string(*ev.finger);
            // A finger must be down for anything but a press, moves included. Checking in file
            // order is enough because PostDue posts in that order too. A finger still down at the
            // end of the file is no error.
            if (ev.kind == Kind::Press && down) return fail(who + " is already down");
            if (ev.kind != Kind::Press && !down) return fail(who + " is not down");
            if (ev.kind == Kind::Press) fingersDown.insert(*ev.finger);
            if (ev.kind == Kind::Release || ev.kind == Kind::Cancel) fingersDown.erase(*ev.finger);
        } else {
            std::string who = ev.button == 0 ? "the mouse" : "mouse button " + std::to_string(ev.button);
            bool& down = mouseDown[ev.button];
            if (ev.kind == Kind::Press && down) return fail(who + " is already down");
            if (ev.kind == Kind::Release && !down) return fail(who + " is not down");
            // The mouse may move with no button held, so a move neither needs nor changes the
            // state. Each button is tracked by itself.
            if (ev.kind != Kind::Move) down = ev.kind == Kind::Press;
        }
        script._events.push_back(ev);
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    // On Linux a folder can be opened as a stream and then yields nothing, which would pass for an
    // empty script. A missing path is not a folder and fails at the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "the script " + path + " is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't read the script " + path;
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return Parse(buf.str(), path, error);
}

float InputScript::FrameTime(long frame, float fallback) const {
    auto it = _frameTimes.find(frame);
    // Only an exact index matches: a "dt" for frame 5 leaves frame 6 at the fallback.
    return it == _frameTimes.end() ? fallback : it->second;
}

std::optional<std::pair<int, int>> InputScript::ScreenAt(long frame) const {
    auto it = _screens.find(frame);
    // Has a value only for the frame the line names, not for later ones. The size lasts because
    // the caller sets it on the engine and changes it again only when another value comes.
    if (it == _screens.end()) return std::nullopt;
    return it->second;
}

void InputScript::PostDue(long frame, float time, engine::InputState& input, Vec2 screenSize) {
    // _next outlives the call, so each event is posted once. The first event not yet due ends the
    // loop: with frame 10 written before frame 5, both go out at frame 10.
    for (; _next < _events.size(); ++_next) {
        const Event& ev = _events[_next];
        // time is the game time after the coming frame: at 1.24 s with a frame of 0.02 s it is
        // 1.26, so an event at 1.25 is due now.
        bool due = ev.frame ? *ev.frame <= frame : ev.t <= time;
        if (!due) return;
        std::optional<Vec2> pixels;
        // Scaled by the size at the moment of posting, so the same fraction follows a screen that
        // has changed size.
        if (ev.at) pixels = engine::ScreenFromNormalized(*ev.at, screenSize);
        // The script measures y down from the top, the engine up from the bottom: on a screen 1003
        // high, 650.5 becomes 352.5. The subtraction is done in double and narrowed last to keep
        // the exact pixel.
        if (ev.px) pixels = Vec2(static_cast<float>(ev.px->first), static_cast<float>(static_cast<double>(screenSize.y) - ev.px->second));
        if (ev.finger) {
            // The lookup would create a missing entry at its default, but Parse lets a finger lift
            // only after a press, and a press stores its point.
            Vec2 at = pixels ? *pixels : _fingers[*ev.finger];
            _fingers[*ev.finger] = at;
            InputEventType type = ev.kind == Kind::Press     ? InputEventType::TouchDown
                                  : ev.kind == Kind::Move    ? InputEventType::TouchMove
                                  : ev.kind == Kind::Release ? InputEventType::TouchUp
                                                             : InputEventType::TouchCancel;
            input.Post(InputEvent::Touch(type, *ev.finger, at));
            // Erased only after posting, since the position was needed for it. The next press of
            // this finger brings its own point.
            if (ev.kind == Kind::Release || ev.kind == Kind::Cancel) _fingers.erase(*ev.finger);
        } else {
            // One position serves all three buttons, so a release without a point lifts where the
            // mouse last was, whichever button or move put it there.
            Vec2 at = pixels ? *pixels : _mouse;
            _mouse = at;
            // The last case is a release: a cancel always has a finger and never gets here.
            input.Post(ev.kind == Kind::Press  ? InputEvent::PointerDown(at, ev.button)
                       : ev.kind == Kind::Move ? InputEvent::PointerMove(at)
                                               : InputEvent::PointerUp(at, ev.button));
        }
    }
}
