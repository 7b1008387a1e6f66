#pragma once
// The engine's widget service: the enabled canvases, and the pointer handling that turns a press and a
// release on the same button into a click. The engine's frame calls ProcessPointer in step 4 with the
// frame's pointer facts.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class Button;
class Canvas;
class Object;

/// This frame's pointer facts, in screen pixels from the bottom-left corner, y up.
struct UiPointer {
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    Vec2 position{0};
};

class UiSystem {
public:
    explicit UiSystem(Vec2 screenSize) : _screenSize(screenSize) {}

    Vec2 screenSize() const { return _screenSize; }
    void SetScreenSize(Vec2 size) { _screenSize = size; }

    /// Frame step 4: a press remembers the button under the pointer; the release clicks it if the same
    /// button is still the one under the pointer. A press and a release in one frame count as a click.
    void ProcessPointer(const UiPointer& pointer);

    /// The topmost object on a screen-space canvas that catches the pointer at this point (a raycast
    /// target graphic or a button), or null. World-space canvases do not catch the pointer.
    Object* PointerTargetAt(Vec2 screenPoint) const;
    /// The button a click at this point goes to: the first clickable button on the topmost object or
    /// above it, or null (also when a widget without one covers the point).
    Button* ClickableAt(Vec2 screenPoint) const;
    /// Whether the pointer is over a widget that takes clicks.
    bool IsPointerOverClickable(Vec2 screenPoint) const { return ClickableAt(screenPoint) != nullptr; }
    /// Whether the pointer is over any widget that catches it (such a press is not for the play field).
    bool IsPointerOverUi(Vec2 screenPoint) const { return PointerTargetAt(screenPoint) != nullptr; }

    /// Enabled canvases in draw order: by sort order, then by when they were enabled.
    std::vector<Canvas*> CanvasesInDrawOrder() const;

    // Canvases register themselves while enabled.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

private:
    Vec2 _screenSize;
    std::vector<Canvas*> _canvases;  // in the order they were enabled
    WeakRef<Button> _pressed;
};

}  // namespace engine
