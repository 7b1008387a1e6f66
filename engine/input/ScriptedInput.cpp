/*
 * Turns scripted mouse and finger calls into posted input events. It remembers the last mouse
 * point and each finger's last point, so that a release, which takes no position, can supply one.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/app/Engine.h"

namespace engine {

ScriptedInput::ScriptedInput(Engine& engine)
    : ScriptedInput(engine.input(), Vec2(engine.config().screenWidth, engine.config().screenHeight)) {}

void ScriptedInput::Press(Vec2 at, int button) {
    _mouse = at;
    _input->Post(InputEvent::PointerDown(at, button));
}

void ScriptedInput::MoveTo(Vec2 to) {
    _mouse = to;
    _input->Post(InputEvent::PointerMove(to));
}

void ScriptedInput::Release(int button) { _input->Post(InputEvent::PointerUp(_mouse, button)); }

void ScriptedInput::Tap(Vec2 at) {
    Press(at);
    Release();
}

void ScriptedInput::TouchDown(std::int64_t finger, Vec2 at) {
    _fingers[finger] = at;
    _input->Post(InputEvent::Touch(InputEventType::TouchDown, finger, at));
}

void ScriptedInput::TouchMove(std::int64_t finger, Vec2 to) {
    _fingers[finger] = to;
    _input->Post(InputEvent::Touch(InputEventType::TouchMove, finger, to));
}

void ScriptedInput::TouchUp(std::int64_t finger) {
    // The position has to be read before the erase. A finger that is not in the map gets a
    // value-initialised entry here, which the next line removes again.
    _input->Post(InputEvent::Touch(InputEventType::TouchUp, finger, _fingers[finger]));
    _fingers.erase(finger);
}

void ScriptedInput::TouchCancel(std::int64_t finger) {
    _input->Post(InputEvent::Touch(InputEventType::TouchCancel, finger, _fingers[finger]));
    _fingers.erase(finger);
}

}  // namespace engine
