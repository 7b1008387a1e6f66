/*
 * Forwards each static query to the InputState of the running engine, looked up anew on every
 * call. The results of touches() and GetTouch() point into that state, whose next BeginFrame
 * rebuilds the list behind them.
 */
#include "engine/input/Input.h"

#include "engine/app/Engine.h"

namespace engine {

namespace {
const InputState& Current() { return Engine::Get().input(); }
}  // namespace

bool Input::ButtonPressed(int button) { return Current().ButtonPressed(button); }
bool Input::ButtonReleased(int button) { return Current().ButtonReleased(button); }
bool Input::ButtonHeld(int button) { return Current().ButtonHeld(button); }
Vec2 Input::pointerPosition() { return Current().pointerPosition(); }
std::span<const Touch> Input::touches() { return Current().touches(); }
int Input::touchCount() { return Current().touchCount(); }
const Touch& Input::GetTouch(int index) { return Current().GetTouch(index); }
float Input::GetAxis(std::string_view name) { return Current().GetAxis(name); }

}  // namespace engine
