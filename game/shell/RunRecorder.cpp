#include "game/shell/RunRecorder.h"

#include <cmath>
#include <nlohmann/json.hpp>

using engine::InputEvent;
using engine::InputEventType;
using json = nlohmann::json;

std::unique_ptr<RunRecorder> RunRecorder::Open(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = "can't write " + path;
        return nullptr;
    }
    return std::unique_ptr<RunRecorder>(new RunRecorder(f));
}

RunRecorder::~RunRecorder() { std::fclose(_file); }

void RunRecorder::Write(const std::string& line) {
    std::fputs(line.c_str(), _file);
    std::fputc('\n', _file);
}

float RunRecorder::Normalized(float pixels, float length, bool fromBottom) {
    // The script turns v back into pixels as v * length (x) or (1 - v) * length (y), in float: the first
    // guess may miss by a rounding step, so its neighbours are tried too, and the one that lands is kept.
    auto back = [&](float v) { return fromBottom ? (1.0f - v) * length : v * length; };
    float guess = fromBottom ? 1.0f - pixels / length : pixels / length;
    guess = std::fmin(std::fmax(guess, 0.0f), 1.0f);
    float down = guess, up = guess;
    for (int i = 0; i < 64; ++i) {
        if (back(down) == pixels) return down;
        if (back(up) == pixels) return up;
        down = std::fmax(std::nextafter(down, -1.0f), 0.0f);
        up = std::fmin(std::nextafter(up, 2.0f), 1.0f);
    }
    return guess;
}

void RunRecorder::Start(std::uint32_t seed, const std::map<std::string, int>& settings, engine::Vec2 screen) {
    _screen = screen;
    json start = {{"seed", seed}, {"settings", settings},
                  {"screen", {static_cast<int>(screen.x), static_cast<int>(screen.y)}}};
    Write(json{{"start", start}}.dump());
    std::fflush(_file);
}

void RunRecorder::Frame(long frame, float dt, bool writeTime, engine::Vec2 screen, std::span<const InputEvent> events) {
    if (writeTime) Write(json{{"frame", frame}, {"dt", static_cast<double>(dt)}}.dump());
    if (screen != _screen) {
        _screen = screen;
        Write(json{{"frame", frame}, {"screen", {static_cast<int>(screen.x), static_cast<int>(screen.y)}}}.dump());
    }
    auto line = [&](const char* type, const InputEvent& e, bool withPoint) {
        json j = {{"frame", frame}, {"type", type}};
        if (withPoint) {
            // Written as the doubles of the floats, which read back as the very same floats.
            j["x"] = static_cast<double>(Normalized(e.position.x, screen.x, false));
            j["y"] = static_cast<double>(Normalized(e.position.y, screen.y, true));
        }
        return j;
    };
    for (const InputEvent& e : events) {
        switch (e.type) {
        case InputEventType::PointerMove: Write(line("move", e, true).dump()); break;
        case InputEventType::PointerDown:
        case InputEventType::PointerUp: {
            if (e.button < 0 || e.button > 2) break;  // the input step drops them too
            json j = line(e.type == InputEventType::PointerDown ? "press" : "release", e, true);
            if (e.button != 0) j["button"] = e.button;
            Write(j.dump());
            break;
        }
        case InputEventType::TouchDown:
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel: {
            std::int64_t id = _fingerIds.emplace(e.finger, static_cast<std::int64_t>(_fingerIds.size())).first->second;
            bool& down = _fingerDown[id];
            if (e.type == InputEventType::TouchDown) {
                // A finger seen down again is closed first as cancelled, as the input step would close it.
                if (down) Write(json{{"frame", frame}, {"type", "cancel"}, {"id", id}}.dump());
                down = true;
                json j = line("press", e, true);
                j["id"] = id;
                Write(j.dump());
                break;
            }
            if (!down) break;  // the input step ignores a finger that is not down
            const char* type = e.type == InputEventType::TouchMove ? "move" : e.type == InputEventType::TouchUp ? "release" : "cancel";
            json j = line(type, e, true);
            j["id"] = id;
            Write(j.dump());
            if (e.type != InputEventType::TouchMove) down = false;
            break;
        }
        }
    }
    std::fflush(_file);
}

void RunRecorder::End(long frames) {
    if (_ended) return;
    _ended = true;
    Write(json{{"end", {{"frames", frames}}}}.dump());
    std::fflush(_file);
}
