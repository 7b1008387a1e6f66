#pragma once
// Pointer and touch input as per-frame facts. Platform backends and scripted sources post events at any
// time; at the input step of each frame (step 1) the queue is drained in order into this frame's facts.
// Edges are counted per event, so a press and a release that arrive in the same frame are both reported
// in that frame.
//
// Button 0 is the primary pointer: it is held while mouse button 0 is down or the first touch (the finger
// that touched down while no other finger was down) is on the screen. The pointer position follows the
// mouse and the first touch, whichever moved last.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

/// One finger as seen in this frame.
struct Touch {
    std::int64_t finger = 0;
    /// Engine pixels, bottom-left origin, y up.
    Vec2 position{0};
    /// Pixels moved since the last frame; zero in the frame it began.
    Vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
public:
    static constexpr int kButtonCount = 3;
    /// "Mouse X"/"Mouse Y" read pixels moved this frame times this: 10 px of motion is one unit.
    static constexpr float kDefaultAxisPerPixel = 0.1f;

    /// Queues an event; it becomes a fact at the next frame's input step.
    void Post(const InputEvent& event) { _queue.push_back(event); }
    /// The events posted so far that the next input step will apply, in order (for recording a run).
    std::span<const InputEvent> pending() const { return _queue; }
    /// The input step: drains the queue into this frame's facts.
    void BeginFrame();

    /// The button went down during this frame (button 0: also the first touch).
    bool ButtonPressed(int button) const { return Valid(button) && _buttons[button].pressed; }
    /// The button went up during this frame.
    bool ButtonReleased(int button) const { return Valid(button) && _buttons[button].released; }
    /// The button is down at the end of this frame's input step.
    bool ButtonHeld(int button) const { return Valid(button) && _buttons[button].held; }

    /// Engine pixels, bottom-left origin, y up.
    Vec2 pointerPosition() const { return _pointer; }
    /// Where button 0 last went down: this frame's press position when ButtonPressed(0).
    Vec2 pressPosition() const { return _pressPosition; }

    /// The fingers of this frame in the order they touched down. A finger that lifted stays one frame
    /// with phase Ended (or Cancelled); one that touched down and lifted within one frame is reported as
    /// Began in that frame and as Ended in the next, so every touch is seen beginning and ending.
    std::span<const Touch> touches() const { return _touches; }
    int touchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches.at(static_cast<size_t>(index)); }

    /// Pointer motion this frame in pixels, from mouse moves and moves of the first touch (a press at a
    /// new place is a jump, not a motion).
    Vec2 pointerDelta() const { return _pointerDelta; }
    /// "Mouse X" and "Mouse Y": pointerDelta() times axisPerPixel(), positive to the right and up. Any
    /// other name is a programming error.
    float GetAxis(std::string_view name) const;
    float axisPerPixel() const { return _axisPerPixel; }
    void SetAxisPerPixel(float scale) { _axisPerPixel = scale; }

private:
    struct ButtonFacts {
        bool held = false;
        bool pressed = false;
        bool released = false;
    };
    struct TouchTrack {
        std::int64_t finger = 0;
        Vec2 position{0};
        Vec2 lastFramePosition{0};
        bool down = true;          // still on the screen
        bool beganThisFrame = true;
        bool endReported = false;  // reported as ended; dropped at the next input step
        TouchPhase endPhase = TouchPhase::Ended;
    };

    static bool Valid(int button) { return button >= 0 && button < kButtonCount; }
    void Apply(const InputEvent& e);
    void SetButton(int button, bool held, Vec2 at);
    void RefreshPrimary(Vec2 at) { SetButton(0, _mouseDown[0] || _hasPrimaryTouch, at); }
    TouchTrack* FindDown(std::int64_t finger);
    void EndTouch(TouchTrack& t, Vec2 at, TouchPhase phase);

    std::vector<InputEvent> _queue;
    ButtonFacts _buttons[kButtonCount];
    bool _mouseDown[kButtonCount] = {};
    bool _mouseKnown = false;
    bool _hasPrimaryTouch = false;
    std::int64_t _primaryFinger = 0;
    Vec2 _pointer{0};
    Vec2 _pressPosition{0};
    Vec2 _mousePosition{0};
    Vec2 _pointerDelta{0};
    float _axisPerPixel = kDefaultAxisPerPixel;
    std::vector<TouchTrack> _tracks;
    std::vector<Touch> _touches;
};

}  // namespace engine
