#pragma once
// Writes a session's input as a --script file (game/shell/InputScript.h), so that a headless run of that
// file plays the same run: a "start" line with the seed, the saved settings and the screen size, then
// frame by frame the events the frame applies, its time and any change of the screen size, and an "end"
// line with the number of frames. Lines are flushed frame by frame, so a run that crashes keeps its input.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "engine/input/InputEvent.h"

class RunRecorder {
public:
    /// Opens (replaces) the file; null with a reason in error.
    static std::unique_ptr<RunRecorder> Open(const std::string& path, std::string& error);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    /// The first line: what the run starts from.
    void Start(std::uint32_t seed, const std::map<std::string, int>& settings, engine::Vec2 screen);
    /// One frame about to run: its index, its time (written when writeTime), the screen it runs on and
    /// the events its input step will apply, in order.
    void Frame(long frame, float dt, bool writeTime, engine::Vec2 screen, std::span<const engine::InputEvent> events);
    /// The last line: the run lasted this many frames.
    void End(long frames);

    /// The "px" pair of a script line that lands on exactly this engine pixel position (from the
    /// bottom-left, y up) of a screen this high.
    static std::pair<double, double> PixelsFromTop(engine::Vec2 pixels, float screenHeight);

private:
    explicit RunRecorder(std::FILE* file) : _file(file) {}
    void Write(const std::string& line);

    std::FILE* _file;
    engine::Vec2 _screen{0};
    // Platform finger ids become small script ids, one per platform id for the whole run.
    std::map<std::int64_t, std::int64_t> _fingerIds;
    std::map<std::int64_t, bool> _fingerDown;  // by script id
    bool _ended = false;
};
