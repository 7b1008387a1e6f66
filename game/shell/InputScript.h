#pragma once
// Scripted input from a file: one JSON object per line, applied in file order through the engine's input
// queue, as a platform would post it.
//   {"frame": n, "type": "press", "x": 0.5, "y": 0.6}    at the frame with index n (from the process start)
//   {"t": 1.25, "type": "move", "x": 0.5, "y": 0.4}       at the first frame whose game time reaches t
//   {"frame": n, "type": "release", "id": 1}              "id": k is finger k; without it, the mouse
//   {"frame": n, "dt": 0.3}                               frame n lasts 0.3 s (the engine caps it)
// x and y are in [0, 1] from the top-left corner; a release without them lifts where the pointer was. An
// event waits for the ones before it in the file, so one written late lands with the one before it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputState.h"

class InputScript {
public:
    enum class Kind { Press, Move, Release };
    struct Event {
        int line = 0;
        std::optional<long> frame;  // else at game time t
        float t = 0;
        Kind kind = Kind::Press;
        std::optional<std::int64_t> finger;  // else the mouse
        std::optional<engine::Vec2> at;      // [0, 1] from the top left
    };

    /// Parses a whole script; on a bad line returns nullopt with "name:line: reason" in error.
    static std::optional<InputScript> Parse(const std::string& text, const std::string& name, std::string& error);
    /// Reads and parses a file; a file that can't be read is an error too.
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    /// The frame time of the frame with this index: the script's, else fallback.
    float FrameTime(long frame, float fallback) const;
    /// Posts the events due in the frame about to run: its index, and its game time once it has run.
    void PostDue(long frame, float time, engine::InputState& input, engine::Vec2 screenSize);
    bool finished() const { return _next >= _events.size(); }
    const std::vector<Event>& events() const { return _events; }

private:
    std::vector<Event> _events;
    std::map<long, float> _frameTimes;
    size_t _next = 0;
    engine::Vec2 _mouse{0};
    std::map<std::int64_t, engine::Vec2> _fingers;
};
