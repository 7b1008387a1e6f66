#include "game/shell/RunRecorder.h"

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

std::pair<double, double> RunRecorder::PixelsFromTop(engine::Vec2 pixels, float screenHeight) {
    // Points in [0, 1] read back through float arithmetic miss most pixels by a rounding step, which is
    // enough to move a drag. Pixels from the top, worked out in double, land on the same float (to within
    // a few millionths of a pixel of the bottom edge).
    return {static_cast<double>(pixels.x), static_cast<double>(screenHeight) - static_cast<double>(pixels.y)};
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
            auto [x, y] = PixelsFromTop(e.position, screen.y);
            j["px"] = {x, y};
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
