/*
 * Eases a follower towards its target and turns labels parallel to the main camera's view, using
 * transforms cached at creation.
 */
#include "game/presentation/ViewHelpers.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/render/Camera.h"

SWARM_REGISTER_TYPE(CameraFollow);
SWARM_REGISTER_TYPE(Billboard);
SWARM_REGISTER_TYPE(TutorialRotationHand);

void CameraFollow::OnCreate() {
    Instance = this;
    _transform = &transform();
}

void CameraFollow::Follow() {
    engine::Vec3 p = _transform->position();
    // With _speed 5 and a 0.02 s step, t is 0.1: a tenth of the remaining gap closes.
    engine::Vec3 g = _target->position() + _offSet;
    // Inside a physics step the frame time reads as the step's length.
    float t = std::clamp(_speed * engine::Engine::Get().time().deltaTime, 0.0f, 1.0f);
    _transform->SetPosition(p + (g - p) * t);
}

void Billboard::OnCreate() { cam = &engine::Camera::main()->transform(); }

void Billboard::OnAfterFrame() { transform().LookAt(transform().position() + cam->forward(), engine::Vectors::Up); }
