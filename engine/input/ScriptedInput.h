#pragma once
// An input source for headless runs, tests and bots: it posts the same events a platform backend posts,
// so scripted play goes through the same queue and frame step as a player's fingers. Each call takes
// effect at the next frame's input step; several calls between two frames land in the same frame.
#include <cstdint>
#include <map>

#include "engine/input/InputState.h"

namespace engine {

class Engine;

class ScriptedInput {
public:
    ScriptedInput(InputState& input, Vec2 screenSize) : _input(&input), _screenSize(screenSize) {}
    /// Drives the engine's input with its configured screen size.
    explicit ScriptedInput(Engine& engine);

    /// Mouse button down at a point (engine pixels).
    void Press(Vec2 at, int button = 0);
    /// Mouse moved to a point.
    void MoveTo(Vec2 to);
    /// Mouse button up where the mouse is.
    void Release(int button = 0);
    /// Press and release at a point, both in the next frame.
    void Tap(Vec2 at);

    void TouchDown(std::int64_t finger, Vec2 at);
    void TouchMove(std::int64_t finger, Vec2 to);
    /// The finger leaves where it last was.
    void TouchUp(std::int64_t finger);
    void TouchCancel(std::int64_t finger);

    /// Engine pixels of a point given in [0, 1] from the top-left corner.
    Vec2 Normalized(Vec2 topLeft01) const { return ScreenFromNormalized(topLeft01, _screenSize); }
    Vec2 screenSize() const { return _screenSize; }

private:
    InputState* _input;
    Vec2 _screenSize;
    Vec2 _mouse{0};
    std::map<std::int64_t, Vec2> _fingers;
};

}  // namespace engine
