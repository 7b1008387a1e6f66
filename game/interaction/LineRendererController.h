#pragma once
// A path drawn as an inner line over a border line, coloured from the theme when its level loads.
#include "engine/assets/TypeRegistry.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "game/data/S_Theme.h"

class LineRendererController : public engine::Component {
public:
    /// Colours both lines from this controller's pair of the theme, each one flat from end to end.
    virtual void ApplyTheme(const S_Theme& theme) = 0;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_innerLine", &LineRendererController::_innerLine).Required().Field("_borderLine", &LineRendererController::_borderLine).Required();
    }

protected:
    void ApplyPair(const S_LineRendererPair& pair);

    engine::LineRenderer* _innerLine = nullptr;
    engine::LineRenderer* _borderLine = nullptr;
};

/// The path of a piece the player moves: the theme's movable pair.
class InteractableLRController : public LineRendererController {
public:
    void ApplyTheme(const S_Theme& theme) override { ApplyPair(*theme._movablePairColor); }
};

/// The path of a piece that moves on its own: the theme's automated pair.
class AutoLRController : public LineRendererController {
public:
    void ApplyTheme(const S_Theme& theme) override { ApplyPair(*theme._automatedColor); }
};
