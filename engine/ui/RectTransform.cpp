#include "engine/ui/RectTransform.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

RectTransform::Placement RectTransform::Place(const LayoutRect& parentRect, Vec2 offset) const {
    Vec2 lo = parentRect.min + parentRect.size() * anchorMin;
    Vec2 hi = parentRect.min + parentRect.size() * anchorMax;
    Placement p;
    p.size = (hi - lo) + size;
    p.pivot = pivot;
    // The reference point moves with the pivot inside the anchor box, so a stretched widget with a zero
    // offset lines up with its anchors whatever its pivot.
    p.pivotPosition = lo + (hi - lo) * pivot + offset;
    return p;
}

RectTransform::Placement RectTransform::Fill(const LayoutRect& parentRect, Vec2 offset) {
    Placement p;
    p.size = parentRect.size();
    p.pivot = {0.5f, 0.5f};
    p.pivotPosition = parentRect.center() + offset;
    return p;
}

SWARM_REGISTER_TYPE(RectTransform);

}  // namespace engine
