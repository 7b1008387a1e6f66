#pragma once
// Platform-neutral input events. A platform backend only translates its own events into these and posts
// them; the frame turns the queue into per-frame facts (engine/input/InputState.h). Positions are engine
// screen pixels: from the bottom-left corner of the screen, y up.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

enum class InputEventType {
    PointerDown,  // a mouse button went down at position
    PointerUp,    // a mouse button went up at position
    PointerMove,  // the mouse moved to position
    TouchDown,    // finger touched the screen at position
    TouchMove,    // finger moved to position
    TouchUp,      // finger left the screen at position
    TouchCancel,  // the platform took finger away (a system gesture, focus lost)
};

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    /// Engine screen pixels, bottom-left origin, y up.
    Vec2 position{0};
    /// Mouse button of PointerDown/PointerUp: 0 primary, 1 secondary, 2 middle.
    int button = 0;
    /// Identifies one finger from its TouchDown to its TouchUp or TouchCancel (the platform's finger id).
    std::int64_t finger = 0;

    static InputEvent PointerDown(Vec2 p, int button = 0) { return {InputEventType::PointerDown, p, button, 0}; }
    static InputEvent PointerUp(Vec2 p, int button = 0) { return {InputEventType::PointerUp, p, button, 0}; }
    static InputEvent PointerMove(Vec2 p) { return {InputEventType::PointerMove, p, 0, 0}; }
    static InputEvent Touch(InputEventType type, std::int64_t finger, Vec2 p) { return {type, p, 0, finger}; }
};

/// Engine pixels from the [0, 1] coordinates that scripts, tools and touch screens use: (0, 0) is the
/// top-left corner, (1, 1) the bottom-right one.
inline Vec2 ScreenFromNormalized(Vec2 topLeft01, Vec2 screenSize) {
    return {topLeft01.x * screenSize.x, (1.0f - topLeft01.y) * screenSize.y};
}
/// The [0, 1]-from-top-left coordinates of an engine pixel position.
inline Vec2 NormalizedFromScreen(Vec2 pixels, Vec2 screenSize) {
    return {pixels.x / screenSize.x, 1.0f - pixels.y / screenSize.y};
}

}  // namespace engine
