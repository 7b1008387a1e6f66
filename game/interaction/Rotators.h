#pragma once
// Components that turn an object in answer to the pointer: the draggable rotator piece (with its ring),
// a simple face-the-pointer component, and a debugging controller that tumbles its object.
#include "engine/render/Camera.h"
#include "game/interaction/Interactable.h"

/// A piece the player turns about the vertical axis: it keeps pointing the way the pointer points on
/// the ground plane, offset by the angle at which it was grabbed.
class RotateableOnAxis : public Interactable {
public:
    /// Signed angle from the pointer direction to the piece's forward, taken at each press (degrees).
    float angle = 0;

    void OnBeforeFirstFrame() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        Interactable::Reflect(t);
        t.Field("angle", &RotateableOnAxis::angle);
    }

protected:
    void OnDrag() override;
    void OnRelease() override { Interactable::OnRelease(); }
    void OnPress() override;

private:
    engine::Vec3 PointerPoint();
    engine::Vec3 _lastHitPoint{0};
};

/// While dragged, faces the pointer's point on the horizontal plane through where it stood at start.
class RotateObjectWithMouse2 : public engine::Component {
public:
    engine::Vec3 currentRot{0};  // kept with the component; nothing reads it

    void OnBeforeFirstFrame() override;
    void OnPointerDrag() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_minRot", &RotateObjectWithMouse2::_minRot).Field("_maxRot", &RotateObjectWithMouse2::_maxRot).Field("currentRot", &RotateObjectWithMouse2::currentRot);
    }

private:
    engine::Vec3 _lastHitPoint{0};
    engine::Plane _plane;
    float _minRot = 0;
    float _maxRot = 0;
};

/// Debugging: tumbles its object with the mouse while dragged and with touches, logging the touches.
class RotateObjectController : public engine::Component {
public:
    float PCRotationSpeed = 10;
    float MobileRotationSpeed = 0.4f;
    engine::Camera* cam = nullptr;

    void OnPointerDrag() override;
    void OnFrame() override;

    /// "(x, y)" with two decimals and a period, whatever the locale.
    static std::string PositionText(engine::Vec2 p);

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("PCRotationSpeed", &RotateObjectController::PCRotationSpeed)
            .Field("MobileRotationSpeed", &RotateObjectController::MobileRotationSpeed)
            .Field("cam", &RotateObjectController::cam).Required();
    }
};
