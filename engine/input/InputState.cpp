/*
 * Turns queued events into one frame's facts. BeginFrame clears the previous edges and motion,
 * applies the queue in order, then rebuilds the touch list from tracks that persist between
 * frames. Mouse button 0 and the first touch meet in RefreshPrimary, so button 0 changes only when
 * their combined state does.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cassert>

namespace engine {

void InputState::BeginFrame() {
    for (auto& b : _buttons) b.pressed = b.released = false;
    _pointerDelta = Vec2(0);
    std::erase_if(_tracks, [](const TouchTrack& t) { return t.endReported; });
    for (auto& t : _tracks) {
        t.beganThisFrame = false;
        t.lastFramePosition = t.position;
    }

    // Events posted by handlers of this very step wait for the next frame.
    std::vector<InputEvent> events;
    events.swap(_queue);
    for (const InputEvent& e : events) Apply(e);

    _touches.clear();
    for (auto& t : _tracks) {
        Touch touch{t.finger, t.position, t.position - t.lastFramePosition, TouchPhase::Stationary};
        // Began is tested before the lift. A finger that went down and up in this frame keeps
        // endReported false, so its track survives the next erase and reports its end then.
        if (t.beganThisFrame) {
            touch.phase = TouchPhase::Began;
            touch.deltaPosition = Vec2(0);
        } else if (!t.down) {
            touch.phase = t.endPhase;
            t.endReported = true;
        } else if (touch.deltaPosition != Vec2(0)) {
            touch.phase = TouchPhase::Moved;
        }
        _touches.push_back(touch);
    }
}

void InputState::Apply(const InputEvent& e) {
    switch (e.type) {
    case InputEventType::PointerMove:
        if (_mouseKnown) _pointerDelta += e.position - _mousePosition;  // the first report is no motion
        _mouseKnown = true;
        _mousePosition = _pointer = e.position;
        break;
    case InputEventType::PointerDown:
    case InputEventType::PointerUp: {
        if (!Valid(e.button)) break;  // buttons beyond the third are not used by the game
        _mouseKnown = true;
        _mousePosition = _pointer = e.position;
        _mouseDown[e.button] = e.type == InputEventType::PointerDown;
        // Button 0 is merged with the first touch: letting go of the mouse while that finger is
        // down gives no release.
        if (e.button == 0) RefreshPrimary(e.position);
        else SetButton(e.button, _mouseDown[e.button], e.position);
        break;
    }
    case InputEventType::TouchDown: {
        // A finger id seen down again lost its lift somewhere: close the old touch first.
        if (TouchTrack* stale = FindDown(e.finger)) EndTouch(*stale, stale->position, TouchPhase::Cancelled);
        // Counted after the stale touch is closed, so a lone finger that lost its lift can become
        // primary again.
        bool anyDown = std::any_of(_tracks.begin(), _tracks.end(), [](const TouchTrack& t) { return t.down; });
        TouchTrack t;
        t.finger = e.finger;
        t.position = t.lastFramePosition = e.position;
        _tracks.push_back(t);
        // If the primary finger lifts while others stay, none takes over; the next primary must
        // land on an empty screen.
        if (!anyDown) {
            _hasPrimaryTouch = true;
            _primaryFinger = e.finger;
            _pointer = e.position;
            RefreshPrimary(e.position);
        }
        break;
    }
    case InputEventType::TouchMove:
        if (TouchTrack* t = FindDown(e.finger)) {
            if (_hasPrimaryTouch && _primaryFinger == e.finger) {
                // Measured from the finger's last position, so moves add up: x 100 to 104 to 110
                // gives 4 + 6 = 10.
                _pointerDelta += e.position - t->position;
                _pointer = e.position;
            }
            t->position = e.position;
        }
        break;
    case InputEventType::TouchUp:
    case InputEventType::TouchCancel:
        if (TouchTrack* t = FindDown(e.finger))
            EndTouch(*t, e.position, e.type == InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Cancelled);
        break;
    }
}

// Edges come only from a change of held, so a repeated down adds no press. Down then up in one
// frame leaves both pressed and released set.
void InputState::SetButton(int button, bool held, Vec2 at) {
    ButtonFacts& b = _buttons[button];
    if (held && !b.held) {
        b.pressed = true;
        if (button == 0) _pressPosition = at;
    }
    if (!held && b.held) b.released = true;
    b.held = held;
}

InputState::TouchTrack* InputState::FindDown(std::int64_t finger) {
    for (auto& t : _tracks)
        if (t.down && t.finger == finger) return &t;
    return nullptr;
}

void InputState::EndTouch(TouchTrack& t, Vec2 at, TouchPhase phase) {
    bool primary = _hasPrimaryTouch && _primaryFinger == t.finger;
    if (primary) _pointerDelta += at - t.position;
    t.position = at;
    t.down = false;
    t.endPhase = phase;
    if (primary) {
        _pointer = at;
        // Must be cleared before RefreshPrimary reads it, or button 0 would stay held after the
        // lift.
        _hasPrimaryTouch = false;
        RefreshPrimary(at);
    }
}

float InputState::GetAxis(std::string_view name) const {
    if (name == "Mouse X") return _pointerDelta.x * _axisPerPixel;
    if (name == "Mouse Y") return _pointerDelta.y * _axisPerPixel;
    // With NDEBUG defined the assert is gone and an unknown name reads as 0.
    assert(false && "unknown input axis");
    return 0;
}

}  // namespace engine
