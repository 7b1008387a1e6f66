#pragma once
// The layout of a widget inside its parent's rectangle. The object's own transform still holds the rest
// of its pose: its local position (x, y) offsets the pivot from the anchors' reference point, its local
// scale (x, y) and its roll (rotation about Z) apply about the pivot, so tweens of position, scale and
// rotation move widgets like any other object.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// An axis-aligned rectangle in some 2D frame.
struct LayoutRect {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    /// Corners of the anchor box as fractions of the parent's rectangle ((0, 0) its bottom left).
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point of this rectangle that sits at its position, as a fraction of its size.
    Vec2 pivot{0.5f, 0.5f};
    /// Size added to the anchor box: with equal anchors it is the size; with anchors stretched over the
    /// parent, (0, 0) fills it and (-20, -20) leaves a margin of 10 on each side.
    Vec2 size{100, 100};

    /// Where a widget with this layout sits in a parent rectangle, given its local position offset.
    struct Placement {
        Vec2 pivotPosition{0};  // in the parent's frame
        Vec2 size{0};
        Vec2 pivot{0.5f};
        /// The rectangle in the widget's own frame, whose origin is the pivot.
        LayoutRect LocalRect() const { return {-size * pivot, size * (Vec2(1) - pivot)}; }
    };
    Placement Place(const LayoutRect& parentRect, Vec2 offset) const;
    /// An object without a RectTransform fills its parent's rectangle.
    static Placement Fill(const LayoutRect& parentRect, Vec2 offset);

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("size", &RectTransform::size);
    }
};

}  // namespace engine
