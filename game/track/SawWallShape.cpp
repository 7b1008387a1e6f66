/*
 * Fits the block's mesh to the trigger's box once, at creation, then lays stripe objects across it
 * as children of the block. Width and height come from the trigger, depth from the block.
 */
#include "game/track/SawWallShape.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

SWARM_REGISTER_TYPE(SawWallShape);

void SawWallShape::OnCreate() {
    const engine::Vec3 size = _trigger->size();
    _block->size = {size.x, size.y, _block->size.z};
    _block->center = engine::Vec3(0);
    engine::Transform& block = _block->transform();
    block.SetLocalPosition(_trigger->center());

    // A little proud of the block's faces, so that they show on its top and its front.
    const int stripes = std::max(1, static_cast<int>(std::floor(size.x / _stripeSpacing)));
    // A width of 2 at spacing 0.8 holds floor(2.5) = 2 stripes, so the step widens to 1.
    const float step = size.x / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        engine::Object& stripe = scene().CreateObject("Stripe", &block);
        // The half step centres each stripe in its share: for that width, x is -0.5 and 0.5.
        stripe.transform.SetLocalPosition({-size.x * 0.5f + step * (static_cast<float>(i) + 0.5f), 0, 0});
        auto* look = stripe.AddComponent<engine::MeshRenderer>();
        look->color = _stripeColor;
        look->size = {_stripeWidth, size.y + 0.02f, _block->size.z + 0.02f};
    }
}
