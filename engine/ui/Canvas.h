#pragma once
// The root of a widget tree. A screen-space canvas covers the screen and scales its reference resolution
// to fit it; a world-space canvas is a rectangle in its object's local XY plane (the selection ring, the
// gun's remaining-count label). Widgets are components on objects under the canvas.
#include <functional>

#include "engine/ui/RectTransform.h"

namespace engine {

class UiSystem;

enum class CanvasMode { ScreenSpace, WorldSpace };

/// 2D affine maps between widget frames, as 3x3 matrices acting on (x, y, 1).
using Mat3 = glm::mat3;

class Canvas : public Component {
public:
    CanvasMode renderMode = CanvasMode::ScreenSpace;
    /// The canvas size that the layout is authored for (the phone held upright).
    Vec2 referenceResolution{540, 960};
    /// World-space canvases: width and height in the canvas object's local units, centred on it.
    Vec2 size{1, 1};
    /// Canvases draw (and take the pointer) in ascending order; equal orders go by when they were enabled.
    int sortOrder = 0;

    /// Screen pixels per canvas unit on a screen-space canvas: the largest scale at which the whole
    /// reference area fits on the screen.
    float ScaleFactor(Vec2 screenSize) const;
    /// The canvas's own rectangle in canvas units: (0, 0) to the screen size over the scale factor on
    /// the screen, the centred `size` in the world.
    LayoutRect RootRect(Vec2 screenSize) const;
    /// World-space canvases: from canvas units to world space (the canvas object's transform).
    Mat4 CanvasToWorld() const;

    /// One laid-out widget object: its rectangle in its own frame and the map from that frame to canvas units.
    struct Element {
        Object* object = nullptr;
        Mat3 toCanvas{1};
        LayoutRect rect;
        /// The rectangle's corners in canvas units: bottom left, bottom right, top right, top left.
        void Corners(Vec2 out[4]) const;
    };
    /// Visits the canvas object and its active descendants in draw order: parents before children,
    /// siblings in order, so later ones are drawn on top. Subtrees with a canvas of their own are left
    /// to that canvas.
    void ForEachElement(Vec2 screenSize, const std::function<void(const Element&)>& fn) const;
    /// Lays out one object under this canvas. False when it is not under it.
    bool Locate(const Transform& object, Vec2 screenSize, Element& out) const;

    /// The canvas that lays out this object: the nearest enabled Canvas on it or above it, or null.
    static Canvas* Of(const Transform& t);

    ~Canvas() override;
    void OnEnabled() override;
    void OnDisabled() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Enum("renderMode", &Canvas::renderMode, {{"ScreenSpace", CanvasMode::ScreenSpace}, {"WorldSpace", CanvasMode::WorldSpace}})
            .Field("referenceResolution", &Canvas::referenceResolution)
            .Field("size", &Canvas::size)
            .Field("sortOrder", &Canvas::sortOrder);
    }

private:
    void Visit(Object& o, const Element& parent, const std::function<void(const Element&)>& fn) const;
    UiSystem* _system = nullptr;  // where it is registered while enabled
};

}  // namespace engine
