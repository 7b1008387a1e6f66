#pragma once
// Pointer events on colliders (frame step 4). A press of button 0 goes to the object of the nearest
// collider under the pointer; while the button is held that object gets a drag every frame; the release
// goes to the same object wherever the pointer is then, unless the object was destroyed meanwhile.
//
// The frame of the press delivers only the press, each later frame while held a drag, the frame of the
// release only the release; a press and a release within one frame deliver both, press first. Hooks run
// on the object's started components that are active and enabled, in component order.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class Camera;
class Component;
class InputState;
class Object;

/// The object of the nearest collider that the ray hits, or null. Triggers count; colliders on the
/// ignore-raycast layer (2) are left out by the picker.
using ColliderPicker = std::function<Object*(const Ray& ray)>;

class PointerEvents {
public:
    /// The physics world plugs its ray cast in here; without a picker every press reaches nobody.
    void SetPicker(ColliderPicker picker) { _picker = std::move(picker); }
    bool hasPicker() const { return static_cast<bool>(_picker); }

    /// Delivers this frame's press, drag and release. The press ray goes through the point where
    /// button 0 went down, from camera (no camera: the press reaches nobody).
    void Step(const InputState& input, const Camera* camera);

    /// The object that got the press still held, or null.
    Object* pressedObject() const;

private:
    void Deliver(Object& target, void (Component::*hook)());
    void ReleasePressed();

    ColliderPicker _picker;
    WeakRef<Object> _pressed;
    bool _held = false;
};

}  // namespace engine
