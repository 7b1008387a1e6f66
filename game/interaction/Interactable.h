#pragma once
// The base of the pieces the player drags. Pointer events on the piece's collider become three hooks;
// by default a press shows the piece's selection ring and a release hides it.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "game/interaction/InteractableCanvas.h"

class Interactable : public engine::Component {
public:
    void OnPointerPress() override { OnPress(); }
    void OnPointerDrag() override { OnDrag(); }
    void OnPointerRelease() override { OnRelease(); }

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_interactableCanvas", &Interactable::_interactableCanvas).Required();
    }

protected:
    virtual void OnDrag() {}
    virtual void OnRelease() { _interactableCanvas->HideSelection(); }
    virtual void OnPress() { _interactableCanvas->ShowSelection(); }

    InteractableCanvas* _interactableCanvas = nullptr;
};
