/*
 * Turns presses and releases into button clicks on the registered screen-space canvases. A press
 * keeps a weak reference to the clickable button under it; the release repeats the lookup and
 * clicks only on a match. The lookup finds the topmost object that catches the pointer, then
 * climbs its parents for a button, so a covering widget blocks what lies beneath it.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

bool CatchesPointer(const Object& o) {
    for (auto& c : o.components()) {
        // A disabled component catches nothing, but another one on the same object still can.
        if (!c->enabled()) continue;
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return true;
        if (dynamic_cast<const Button*>(c.get())) return true;
    }
    return false;
}

}  // namespace

void UiSystem::ProcessPointer(const UiPointer& pointer) {
    if (pointer.pressedThisFrame) {
        // A second press without a release in between must not leave the earlier button held.
        if (Button* old = _pressed.Get()) old->_held = false;
        Button* b = ClickableAt(pointer.position);
        _pressed = b ? b->Weak<Button>() : WeakRef<Button>();
        if (b) b->_held = true;
    }
    if (pointer.releasedThisFrame) {
        Button* b = _pressed.Get();
        // Cleared before Click runs, so the click's handler finds no press pending.
        _pressed.Reset();
        if (!b) return;
        bool wasHeld = b->_held;
        b->_held = false;
        // Hidden or switched off since the press: no click.
        if (wasHeld && ClickableAt(pointer.position) == b) b->Click();
    }
}

Object* UiSystem::PointerTargetAt(Vec2 screenPoint) const {
    Object* top = nullptr;
    for (Canvas* canvas : CanvasesInDrawOrder()) {
        if (canvas->renderMode != CanvasMode::ScreenSpace) continue;
        float scale = canvas->ScaleFactor(_screenSize);
        if (scale <= 0) continue;
        // The third component 1 lets the inverse matrix apply its translation. At scale 2, pixel
        // (300, 100) becomes canvas point (150, 50).
        Vec3 p(screenPoint / scale, 1);
        // Draw order: a later hit is drawn over an earlier one.
        canvas->ForEachElement(_screenSize, [&](const Canvas::Element& e) {
            if (!CatchesPointer(*e.object)) return;
            if (std::abs(glm::determinant(e.toCanvas)) < 1e-12f) return;  // scaled to nothing
            Vec2 local(glm::inverse(e.toCanvas) * p);
            if (e.rect.Contains(local)) top = e.object;
        });
    }
    return top;
}

Button* UiSystem::ClickableAt(Vec2 screenPoint) const {
    Object* top = PointerTargetAt(screenPoint);
    if (!top) return nullptr;
    Canvas* canvas = Canvas::Of(top->transform);
    for (Transform* t = &top->transform; t; t = t->parent()) {
        std::vector<Button*> buttons;
        t->gameObject().GetComponents(buttons);
        for (Button* b : buttons)
            if (b->IsClickable()) return b;
        // Checked after the buttons, so one on the canvas's own object still counts, but nothing
        // above it does.
        if (canvas && t == &canvas->transform()) break;
    }
    return nullptr;
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
    // Sorts a copy, because _canvases must keep the order of adding that breaks ties in sortOrder.
    std::vector<Canvas*> order = _canvases;
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return order;
}

void UiSystem::AddCanvas(Canvas* canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) { std::erase(_canvases, canvas); }

}  // namespace engine
