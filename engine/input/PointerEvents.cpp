#include "engine/input/PointerEvents.h"

#include "engine/input/InputState.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"

namespace engine {

void PointerEvents::Step(const InputState& input, const Camera* camera) {
    bool pressed = input.ButtonPressed(0);
    bool released = input.ButtonReleased(0);
    bool held = input.ButtonHeld(0);
    bool wasHeld = _held;
    _held = held;

    // Held from an earlier frame and let go (perhaps pressed again after): the old press ends first.
    if (released && wasHeld) ReleasePressed();
    if (pressed) {
        _pressed.Reset();
        Object* hit = camera && _picker ? _picker(camera->ScreenPointToRay(input.pressPosition())) : nullptr;
        if (hit && !hit->destroyed()) {
            _pressed = hit->Weak();
            Deliver(*hit, &Component::OnPointerPress);
        }
        if (!held) ReleasePressed();  // pressed and let go within this frame
    } else if (held && !released) {
        if (Object* target = pressedObject()) Deliver(*target, &Component::OnPointerDrag);
    }
}

Object* PointerEvents::pressedObject() const {
    Object* o = _pressed.Get();
    return o && !o->destroyed() ? o : nullptr;
}

void PointerEvents::ReleasePressed() {
    Object* target = pressedObject();
    _pressed.Reset();
    if (target) Deliver(*target, &Component::OnPointerRelease);
}

void PointerEvents::Deliver(Object& target, void (Component::*hook)()) {
    // Every component has the hooks (empty by default), so only the one object pays, not the scene.
    // Indexing copes with components that a hook adds; those wait for their first frame anyway.
    const auto& components = target.components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (target.destroyed()) return;
        Component* c = components[i].get();
        if (c->started() && c->isActiveAndEnabled()) (c->*hook)();
    }
}

}  // namespace engine
