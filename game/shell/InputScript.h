#pragma once
// Scripted input from a file: one JSON object per line, applied in file order through the engine's input
// queue, as a platform would post it.
//   {"frame": n, "type": "press", "x": 0.5, "y": 0.6}    at the frame with index n (from the process start)
//   {"t": 1.25, "type": "move", "x": 0.5, "y": 0.4}       at the first frame whose game time reaches t
//   {"frame": n, "type": "release", "id": 1}              "id": k is finger k; without it, the mouse
//   {"frame": n, "dt": 0.3}                               frame n lasts 0.3 s (the engine caps it)
//   {"frame": n, "type": "press", "button": 1, ...}       the mouse's right (1) or middle (2) button
//   {"frame": n, "type": "cancel", "id": 1}               the platform took finger 1 away
//   {"frame": n, "screen": [w, h]}                        the screen is w x h pixels from frame n on
//   {"frame": n, "type": "move", "px": [120, 650.5]}      a point in pixels from the top-left corner
// x and y are in [0, 1] from the top-left corner; a release without them lifts where the pointer was. An
// event waits for the ones before it in the file, so one written late lands with the one before it.
//
// A recorded run (--record) also says what it started from and where it stopped:
//   {"start": {"seed": 7, "settings": {"LevelCount": 2}, "screen": [564, 1003]}}   the first line
//   {"end": {"frames": 1200}}                                                    the run stopped after 1200 frames
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputState.h"

class InputScript {
public:
    enum class Kind { Press, Move, Release, Cancel };
    struct Event {
        int line = 0;
        std::optional<long> frame;  // else at game time t
        float t = 0;
        Kind kind = Kind::Press;
        std::optional<std::int64_t> finger;  // else the mouse
        int button = 0;                      // of the mouse
        std::optional<engine::Vec2> at;      // [0, 1] from the top left
        // Pixels from the top left, read as doubles: a recording's points land on the very pixel.
        std::optional<std::pair<double, double>> px;
    };
    /// What a recorded run started from; each part is optional.
    struct Start {
        std::optional<std::uint32_t> seed;
        std::optional<std::map<std::string, int>> settings;  // the saved settings file's values
        std::optional<std::pair<int, int>> screen;           // pixels
    };

    /// Parses a whole script; on a bad line returns nullopt with "name:line: reason" in error.
    static std::optional<InputScript> Parse(const std::string& text, const std::string& name, std::string& error);
    /// Reads and parses a file; a file that can't be read is an error too.
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    /// The frame time of the frame with this index: the script's, else fallback.
    float FrameTime(long frame, float fallback) const;
    /// The screen size a "screen" line sets from this frame on, if one does.
    std::optional<std::pair<int, int>> ScreenAt(long frame) const;
    /// The "start" line, if the script has one.
    const std::optional<Start>& start() const { return _start; }
    /// The frame count of the "end" line, if the script has one.
    std::optional<long> endFrames() const { return _endFrames; }
    /// Posts the events due in the frame about to run: its index, and its game time once it has run.
    void PostDue(long frame, float time, engine::InputState& input, engine::Vec2 screenSize);
    bool finished() const { return _next >= _events.size(); }
    const std::vector<Event>& events() const { return _events; }

private:
    std::vector<Event> _events;
    std::map<long, float> _frameTimes;
    std::map<long, std::pair<int, int>> _screens;
    std::optional<Start> _start;
    std::optional<long> _endFrames;
    size_t _next = 0;
    engine::Vec2 _mouse{0};
    std::map<std::int64_t, engine::Vec2> _fingers;
};
