#pragma once
// The look of a saw wall fitted to its kill trigger when the wall is created: a level sets the trigger's
// size alone, and the red block follows it and is striped across at even steps, so the wall reads as a
// hazard (the striped red of the obstacles) exactly as wide as it kills.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

class SawWallShape : public engine::Component {
public:
    void OnCreate() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_trigger", &SawWallShape::_trigger).Required()
            .Field("_block", &SawWallShape::_block).Required()
            .Field("_stripeColor", &SawWallShape::_stripeColor)
            .Field("_stripeSpacing", &SawWallShape::_stripeSpacing)
            .Field("_stripeWidth", &SawWallShape::_stripeWidth);
    }

private:
    engine::BoxCollider* _trigger = nullptr;
    engine::MeshRenderer* _block = nullptr;  // keeps its authored depth
    engine::Color _stripeColor{1, 1, 1, 1};
    /// About this far apart; the stripes divide the width evenly.
    float _stripeSpacing = 0.8f;
    float _stripeWidth = 0.2f;
};
