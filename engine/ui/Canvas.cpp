/*
 * Lays out a widget tree from the canvas's root rectangle downwards. Child places an object in its
 * parent's rectangle and multiplies its frame onto the parent's map, so every element carries a
 * direct map to canvas units. ForEachElement does this for the whole active tree and Locate for a
 * single chain of parents, both through Child, so their results agree. While enabled, a canvas is
 * registered with the engine's UiSystem.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

// The element's frame inside its parent's: translate to the pivot, then its roll and its scale.
Mat3 LocalToParent(const Transform& t, Vec2 pivotPosition) {
    // The roll is read off the turned X axis: a quarter turn about Z gives (0, 1, 0), hence an
    // angle of 90 degrees.
    Vec3 x = t.localRotation() * Vec3(1, 0, 0);
    float angle = std::atan2(x.y, x.x);
    float c = std::cos(angle), s = std::sin(angle);
    Vec3 scale = t.localScale();
    Mat3 m(1);
    // The columns are the scaled X axis, the scaled Y axis and the translation, so scale applies
    // before roll.
    m[0] = Vec3(c * scale.x, s * scale.x, 0);
    m[1] = Vec3(-s * scale.y, c * scale.y, 0);
    m[2] = Vec3(pivotPosition, 1);
    return m;
}

Canvas::Element Child(const Canvas::Element& parent, Object& o) {
    Vec2 offset(o.transform.localPosition());
    auto* rt = o.GetComponent<RectTransform>();
    RectTransform::Placement p = rt ? rt->Place(parent.rect, offset) : RectTransform::Fill(parent.rect, offset);
    Canvas::Element e;
    e.object = &o;
    // The parent's map stands on the left: a point goes first into the parent's frame, then on to
    // canvas units.
    e.toCanvas = parent.toCanvas * LocalToParent(o.transform, p.pivotPosition);
    e.rect = p.LocalRect();
    return e;
}

bool OwnsSubtree(const Object& o) {
    auto* c = o.GetComponent<Canvas>();
    // A disabled canvas owns nothing; its widgets are laid out by the canvas above.
    return c && c->enabled();
}

}  // namespace

float Canvas::ScaleFactor(Vec2 screenSize) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // A 1080 x 2400 screen with a 540 x 960 reference gives min(2, 2.5) = 2, and RootRect then
    // spans 540 x 1200.
    return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
}

LayoutRect Canvas::RootRect(Vec2 screenSize) const {
    if (renderMode == CanvasMode::WorldSpace) return {-size * 0.5f, size * 0.5f};
    float scale = ScaleFactor(screenSize);
    // A screen of zero size gives scale 0; the reference size avoids dividing by it.
    return {Vec2(0), scale > 0 ? screenSize / scale : referenceResolution};
}

Mat4 Canvas::CanvasToWorld() const { return transform().localToWorldMatrix(); }

void Canvas::Element::Corners(Vec2 out[4]) const {
    const Vec2 local[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec2(toCanvas * Vec3(local[i], 1));
}

void Canvas::ForEachElement(Vec2 screenSize, const std::function<void(const Element&)>& fn) const {
    if (!gameObject().activeInHierarchy()) return;
    Element root;
    root.object = &gameObject();
    root.rect = RootRect(screenSize);
    fn(root);
    for (Transform* c : transform().children()) Visit(c->gameObject(), root, fn);
}

void Canvas::Visit(Object& o, const Element& parent, const std::function<void(const Element&)>& fn) const {
    // Tested here and not for the root, which is itself a canvas and would end its own walk.
    if (!o.activeInHierarchy() || OwnsSubtree(o)) return;
    Element e = Child(parent, o);
    fn(e);
    for (Transform* c : o.transform.children()) Visit(c->gameObject(), e, fn);
}

bool Canvas::Locate(const Transform& object, Vec2 screenSize, Element& out) const {
    std::vector<Object*> chain;  // from the object up to (not including) the canvas
    const Transform* t = &object;
    for (; t && t != &transform(); t = t->parent()) chain.push_back(&t->gameObject());
    // Ran past the top of the tree without meeting this canvas; out is left untouched.
    if (!t) return false;
    Element e;
    e.object = &gameObject();
    e.rect = RootRect(screenSize);
    // Walks the chain backwards, since each rectangle depends on its parent's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) e = Child(e, **it);
    out = e;
    return true;
}

Canvas* Canvas::Of(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (OwnsSubtree(p->gameObject())) return p->gameObject().GetComponent<Canvas>();
    return nullptr;
}

Canvas::~Canvas() {
    // OnDisabled clears _system, so this acts only if the canvas is still registered.
    if (_system) _system->RemoveCanvas(this);
}

void Canvas::OnEnabled() {
    if (!Engine::HasCurrent()) return;
    _system = &Engine::Get().ui();
    _system->AddCanvas(this);
}

void Canvas::OnDisabled() {
    if (_system) _system->RemoveCanvas(this);
    _system = nullptr;
}

SWARM_REGISTER_TYPE(Canvas);

}  // namespace engine
