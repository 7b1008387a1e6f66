#include "game/shell/InputScript.h"

#include <cmath>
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

const std::set<std::string> kKeys = {"frame", "t", "dt", "type", "x", "y", "id"};

// Reads one line into ev (and frameTime for a "dt" line). Returns the reason it is bad, or "".
std::string ReadLine(const json& j, InputScript::Event& ev, std::optional<float>& frameTime) {
    if (!j.is_object()) return "expected a JSON object";
    for (auto& [k, v] : j.items())
        if (!kKeys.count(k)) return "unknown key \"" + k + "\"";
    bool hasFrame = j.contains("frame"), hasT = j.contains("t");
    if (hasFrame == hasT) return "give exactly one of \"frame\" and \"t\"";
    if (hasFrame) {
        const json& f = j["frame"];
        if (!f.is_number_integer() || f.get<long>() < 0) return "\"frame\" must be a whole number from 0";
        ev.frame = f.get<long>();
    } else {
        const json& t = j["t"];
        if (!t.is_number() || t.get<double>() < 0 || !std::isfinite(t.get<float>())) return "\"t\" must be a number of seconds from 0";
        ev.t = t.get<float>();
    }
    if (j.contains("dt")) {
        if (!hasFrame) return "\"dt\" belongs to a \"frame\"";
        const json& dt = j["dt"];
        if (!dt.is_number() || dt.get<double>() <= 0 || !std::isfinite(dt.get<float>())) return "\"dt\" must be a positive number of seconds";
        frameTime = dt.get<float>();
        if (!j.contains("type")) {
            for (const char* k : {"x", "y", "id"})
                if (j.contains(k)) return std::string("\"") + k + "\" needs a \"type\"";
            return "";
        }
    }
    if (!j.contains("type") || !j["type"].is_string()) return "\"type\" must be \"press\", \"move\" or \"release\"";
    std::string type = j["type"].get<std::string>();
    if (type == "press") ev.kind = InputScript::Kind::Press;
    else if (type == "move") ev.kind = InputScript::Kind::Move;
    else if (type == "release") ev.kind = InputScript::Kind::Release;
    else return "\"type\" must be \"press\", \"move\" or \"release\", got \"" + type + "\"";
    if (j.contains("id")) {
        if (!j["id"].is_number_integer() || j["id"].get<long long>() < 0) return "\"id\" must be a finger number from 0";
        ev.finger = j["id"].get<std::int64_t>();
    }
    bool hasX = j.contains("x"), hasY = j.contains("y");
    if (hasX != hasY) return "give both \"x\" and \"y\"";
    if (hasX) {
        for (const char* k : {"x", "y"}) {
            const json& c = j[k];
            if (!c.is_number() || c.get<double>() < 0 || c.get<double>() > 1)
                return std::string("\"") + k + "\" must be a number in [0, 1]";
        }
        ev.at = Vec2(j["x"].get<float>(), j["y"].get<float>());
    } else if (ev.kind != InputScript::Kind::Release) {
        return "a " + type + " needs \"x\" and \"y\"";
    }
    return "";
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    // What is down as the file goes, so that a release of something never pressed is caught here.
    bool mouseDown = false;
    std::set<std::int64_t> fingersDown;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded()) return fail("not a JSON object");
        Event ev;
        ev.line = number;
        std::optional<float> frameTime;
        if (std::string why = ReadLine(j, ev, frameTime); !why.empty()) return fail(why);
        if (frameTime) {
            if (!script._frameTimes.emplace(*ev.frame, *frameTime).second)
                return fail("frame " + std::to_string(*ev.frame) + " already has a \"dt\"");
            if (!j.contains("type")) continue;
        }
        if (ev.finger) {
            bool down = fingersDown.count(*ev.finger) > 0;
            std::string who = "finger " + std::to_string(*ev.finger);
            if (ev.kind == Kind::Press && down) return fail(who + " is already down");
            if (ev.kind != Kind::Press && !down) return fail(who + " is not down");
            if (ev.kind == Kind::Press) fingersDown.insert(*ev.finger);
            if (ev.kind == Kind::Release) fingersDown.erase(*ev.finger);
        } else {
            if (ev.kind == Kind::Press && mouseDown) return fail("the mouse is already down");
            if (ev.kind == Kind::Release && !mouseDown) return fail("the mouse is not down");
            if (ev.kind != Kind::Move) mouseDown = ev.kind == Kind::Press;
        }
        script._events.push_back(ev);
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::error_code ec;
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
    return it == _frameTimes.end() ? fallback : it->second;
}

void InputScript::PostDue(long frame, float time, engine::InputState& input, Vec2 screenSize) {
    for (; _next < _events.size(); ++_next) {
        const Event& ev = _events[_next];
        bool due = ev.frame ? *ev.frame <= frame : ev.t <= time;
        if (!due) return;
        if (ev.finger) {
            Vec2 at = ev.at ? engine::ScreenFromNormalized(*ev.at, screenSize) : _fingers[*ev.finger];
            _fingers[*ev.finger] = at;
            InputEventType type = ev.kind == Kind::Press  ? InputEventType::TouchDown
                                  : ev.kind == Kind::Move ? InputEventType::TouchMove
                                                          : InputEventType::TouchUp;
            input.Post(InputEvent::Touch(type, *ev.finger, at));
            if (ev.kind == Kind::Release) _fingers.erase(*ev.finger);
        } else {
            Vec2 at = ev.at ? engine::ScreenFromNormalized(*ev.at, screenSize) : _mouse;
            _mouse = at;
            input.Post(ev.kind == Kind::Press  ? InputEvent::PointerDown(at)
                       : ev.kind == Kind::Move ? InputEvent::PointerMove(at)
                                               : InputEvent::PointerUp(at));
        }
    }
}
