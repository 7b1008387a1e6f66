#pragma once
// Small components that keep things in view: a camera that follows a target, labels that face the
// camera's way, and a tutorial hand held upright.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

/// Moves its object towards target + offset in every physics step: an exponential approach that
/// depends on the step length, not on the frame rate, and never overshoots.
class CameraFollow : public engine::Component {
public:
    static inline CameraFollow* Instance = nullptr;  // the last one created; nothing reads it

    void OnCreate() override;
    void OnFixedStep() override { Follow(); }
    void Follow();

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_target", &CameraFollow::_target).Required().Field("_offSet", &CameraFollow::_offSet).Field("_speed", &CameraFollow::_speed);
    }

private:
    engine::Transform* _target = nullptr;
    engine::Vec3 _offSet{0};
    float _speed = 0;
    engine::Transform* _transform = nullptr;
};

/// Faces the way the main camera faces, upright to the world, after every other update of the frame.
class Billboard : public engine::Component {
public:
    engine::Transform* cam = nullptr;

    void OnCreate() override;
    void OnAfterFrame() override;
};

/// Holds its object at the world's neutral orientation, whatever its parents do.
class TutorialRotationHand : public engine::Component {
public:
    void OnFrame() override { transform().SetRotation(engine::Quat(1, 0, 0, 0)); }
};
