/*
 * Turns a press and the drags after it into positions on a segment. The press stores a depth and
 * an offset, and each drag rebuilds the pointer's world point from them, then clamps it.
 */
#include "game/interaction/MovementOnLine.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "game/shell/Extensions.h"

using engine::Vec3;

SWARM_REGISTER_TYPE(MovementOnLine);

void MovementOnLine::OnBeforeFirstFrame() {
    _indicatorArrowCanvas->SetParent(&transform(), true);
    // Centres the arrow on the piece in x and z but keeps its own local height.
    _indicatorArrowCanvas->SetLocalPosition(Extensions::With(Vec3(0), std::nullopt, _indicatorArrowCanvas->localPosition().y));
}

void MovementOnLine::OnPress() {
    Interactable::OnPress();
    // Must come before the offset, because PointerWorldPoint reads this depth.
    _screenDepth = engine::Camera::main()->WorldToScreenPoint(transform().position()).z;
    _grabOffset = transform().position() - PointerWorldPoint();
}

void MovementOnLine::OnDrag() { transform().SetPosition(ClampToLine(PointerWorldPoint() + _grabOffset)); }

Vec3 MovementOnLine::PointerWorldPoint() const {
    engine::Vec2 p = engine::Input::pointerPosition();
    return engine::Camera::main()->ScreenToWorldPoint(Vec3(p.x, p.y, _screenDepth));
}

Vec3 MovementOnLine::ClampToLine(Vec3 p) const {
    Vec3 a = _startPoint->position();
    Vec3 b = _endPoint->position();
    Vec3 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Coinciding end points give a zero direction, so t becomes 0 and the piece stays at the start
    // point.
    Vec3 dir = len > 0.00001f ? d / len : Vec3(0);
    // Signed distance along the segment: with length 4, a t of 5 becomes 4, the end point.
    float t = glm::dot(p - a, dir);
    if (t < 0) t = 0;
    else if (t > len) t = len;
    return a + dir * t;
}
