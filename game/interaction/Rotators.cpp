/*
 * Turns objects from pointer input in three separate ways. The draggable piece measures an angle
 * at the press and adds it back on each drag, so OnPress must come before OnDrag. The second
 * component looks straight at the point where the pointer ray meets its own plane. The third keeps
 * no target: it adds small turns from mouse and touch movement to the current rotation.
 */
#include "game/interaction/Rotators.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "game/level/GameManager.h"
#include "game/shell/Extensions.h"

using engine::Quat;
using engine::Vec3;

SWARM_REGISTER_TYPE(RotateableOnAxis);
SWARM_REGISTER_TYPE(RotateObjectWithMouse2);
SWARM_REGISTER_TYPE(RotateObjectController);

// ---- RotateableOnAxis ------------------------------------------------------------------------------

void RotateableOnAxis::OnBeforeFirstFrame() { _lastHitPoint = transform().position(); }

// If the ray misses the ground plane, the last point found is returned, so the piece holds its
// direction. Before the first hit that is the piece's starting position.
Vec3 RotateableOnAxis::PointerPoint() {
    engine::Ray ray = GameManager::MainCamera->ScreenPointToRay(engine::Input::pointerPosition());
    float enter = 0;
    if (GameManager::GroundPlane.Raycast(ray, enter)) _lastHitPoint = ray.GetPoint(enter);
    return _lastHitPoint;
}

void RotateableOnAxis::OnPress() {
    Interactable::OnPress();
    Vec3 h = PointerPoint();
    Vec3 from = h - transform().position();
    Vec3 f = transform().forward();
    float m = std::sqrt(glm::dot(from, from) * glm::dot(f, f));
    // The clamp keeps rounding from pushing the cosine outside acos's range, which would give NaN;
    // a near-zero length gives angle 0.
    float a = m < 1e-15f ? 0.0f : std::acos(std::clamp(glm::dot(from, f) / m, -1.0f, 1.0f)) * 57.29578f;
    // acos gives no sign, so it comes from the y part of cross(from, f). With from along +z and f
    // along +x that part is 1, and the angle stays +90.
    if (from.z * f.x - from.x * f.z < 0) a = -a;
    angle = a;
}

void RotateableOnAxis::OnDrag() {
    Vec3 h = PointerPoint();
    // Takes the height of the hit point, so the look direction is level and adds no pitch.
    Vec3 q = Extensions::With(transform().position(), std::nullopt, h.y);
    Quat r = engine::LookRotation(h - q, engine::Vectors::Up);
    Vec3 e = engine::QuatToEuler(r);
    // Adding the grab angle keeps the piece from snapping to face the pointer when a drag starts.
    transform().SetEulerAngles(Extensions::Add(e, std::nullopt, angle));
}

// ---- RotateObjectWithMouse2 ------------------------------------------------------------------------

void RotateObjectWithMouse2::OnBeforeFirstFrame() {
    _lastHitPoint = transform().position();
    // Built once, so the plane stays at the starting height even if the object moves later.
    _plane = engine::Plane(engine::Vectors::Up, _lastHitPoint);
}

void RotateObjectWithMouse2::OnPointerDrag() {
    engine::Ray ray = engine::Camera::main()->ScreenPointToRay(engine::Input::pointerPosition());
    float enter = 0;
    if (_plane.Raycast(ray, enter)) _lastHitPoint = ray.GetPoint(enter);
    transform().SetRotation(engine::LookRotation(_lastHitPoint - transform().position(), engine::Vectors::Up));
}

// ---- RotateObjectController ------------------------------------------------------------------------

std::string RotateObjectController::PositionText(engine::Vec2 p) {
    // to_chars is locale-independent, unlike printf and streams.
    char buf[96];
    // The longest float takes 43 characters here (sign, 39 digits, point, 2 decimals); two of them
    // and 4 characters of punctuation need 90 of the 96.
    char* out = buf;
    *out++ = '(';
    out = std::to_chars(out, buf + sizeof buf, p.x, std::chars_format::fixed, 2).ptr;
    *out++ = ',';
    *out++ = ' ';
    // The limit is one short to leave room for the closing bracket.
    out = std::to_chars(out, buf + sizeof buf - 1, p.y, std::chars_format::fixed, 2).ptr;
    *out++ = ')';
    return std::string(buf, out);
}

void RotateObjectController::OnPointerDrag() {
    float a = engine::Input::GetAxis("Mouse X") * PCRotationSpeed;
    float b = engine::Input::GetAxis("Mouse Y") * PCRotationSpeed;
    Vec3 v = transform().position() - cam->transform().position();
    // Both axes are perpendicular to the line from camera to object, so mouse movement turns the
    // object as seen on screen, whatever its own orientation.
    Vec3 right = glm::cross(cam->transform().up(), v);
    Vec3 upAxis = glm::cross(v, right);
    transform().SetRotation(engine::AngleAxis(-a, upAxis) * transform().rotation());
    // Reads the rotation again, so this turn adds to the one just set.
    transform().SetRotation(engine::AngleAxis(b, right) * transform().rotation());
}

void RotateObjectController::OnFrame() {
    for (const engine::Touch& touch : engine::Input::touches()) {
        engine::Log::Info("Touching at: " + PositionText(touch.position));
        engine::Ray ray = cam->ScreenPointToRay(Vec3(touch.position.x, touch.position.y, 0));
        engine::RaycastHit hit;
        // A touch whose ray meets no collider within 10 units is logged above but turns nothing.
        if (!engine::Physics::Raycast(ray, hit, 10.0f, ~engine::Layers::Bit(engine::Layers::kIgnoreRaycast))) continue;
        switch (touch.phase) {
            case engine::TouchPhase::Began: engine::Log::Info("Touch phase began at: " + PositionText(touch.position)); break;
            case engine::TouchPhase::Moved: {
                engine::Log::Info("Touch phase Moved");
                float s = MobileRotationSpeed;
                // At speed 0.4, a move of 10 to the right gives an angle of -4 about the up axis.
                Quat turn = engine::AngleAxis(-touch.deltaPosition.x * s, engine::Vectors::Up) *
                            engine::AngleAxis(touch.deltaPosition.y * s, engine::Vectors::Right);
                transform().SetRotation(turn * transform().rotation());
                break;
            }
            case engine::TouchPhase::Ended: engine::Log::Info("Touch phase Ended"); break;
            default: break;
        }
    }
}
