#pragma once
// The selection ring of a draggable piece: a filled circle and a border that grow in with an overshoot
// when the piece is pressed (the border then spins without end) and shrink away on release. All its
// tweens carry one id, the instance id of the canvas's own transform, so one kill stops them all.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

class InteractableCanvas : public engine::Component {
public:
    /// Uniform local scale of both images when the ring is fully shown.
    float scale = 5.5f;

    void ShowSelection();
    void HideSelection();
    /// The kill callback of the border's grow tween.
    void OnSelectionKilled();

    void OnCreate() override;
    void OnDestroyed() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_circle", &InteractableCanvas::_circle).Required().Field("_border", &InteractableCanvas::_border).Required().Field("scale", &InteractableCanvas::scale);
    }

protected:
    int TweenId() const;

    engine::Image* _circle = nullptr;
    engine::Image* _border = nullptr;
};

/// A ring that keeps its authored scales and angles until it is first shown.
class MovableCanvas : public InteractableCanvas {
public:
    void OnCreate() override {}
};
