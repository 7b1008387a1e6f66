#pragma once
// What game code reads of the pointer, the touches and the mouse axes: this frame's facts of the running
// engine (engine/input/InputState.h has the rules).
#include <span>
#include <string_view>

#include "engine/input/InputState.h"

namespace engine {

class Input {
public:
    /// Button 0 is the primary pointer; the first touch acts as button 0.
    static bool ButtonPressed(int button);
    static bool ButtonReleased(int button);
    static bool ButtonHeld(int button);
    /// Engine pixels, bottom-left origin, y up.
    static Vec2 pointerPosition();
    static std::span<const Touch> touches();
    static int touchCount();
    static const Touch& GetTouch(int index);
    /// "Mouse X" or "Mouse Y": pixels moved this frame times InputState::axisPerPixel() (0.1 by default).
    static float GetAxis(std::string_view name);
};

}  // namespace engine
