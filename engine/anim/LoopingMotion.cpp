/*
 * Carries an object back and forth along a line of points and spins it. OnCreate measures the path
 * and records the authored pose; each frame then works out the whole pose from that and the
 * elapsed time, so errors don't build up in the transform.
 */
#include "engine/anim/LoopingMotion.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"

namespace engine {

SWARM_REGISTER_TYPE(LoopingMotion);

void LoopingMotion::OnCreate() {
    _time = phase;
    _length = 0;
    for (size_t i = 1; i < points.size(); ++i) _length += glm::length(points[i] - points[i - 1]);
    _baseRotation = transform().localRotation();
    _origin = transform().localPosition();
    if (points.size() >= 2) transform().SetLocalPosition(_origin + PositionAt(_time));
}

Vec3 LoopingMotion::PositionAt(float t) const {
    if (points.empty()) return Vec3(0);
    // Also keeps the division below from a zero speed.
    if (points.size() < 2 || _length <= 0 || speed <= 0) return points[0];
    float run = _length / speed;
    // Length 10, speed 2 and pause 1 give run 5 and cycle 12; at t = 8 the way back has lasted 2
    // seconds, so along is 6.
    float cycle = 2 * (run + pauseAtEnds);
    float u = std::fmod(t, cycle);
    // fmod keeps the sign of t, which a negative phase can make negative.
    if (u < 0) u += cycle;
    // Out: run, rest; back: run, rest.
    float along;
    if (u < run) along = u * speed;
    else if (u < run + pauseAtEnds) along = _length;
    else if (u < 2 * run + pauseAtEnds) along = _length - (u - run - pauseAtEnds) * speed;
    else along = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        float seg = glm::length(points[i] - points[i - 1]);
        if (along <= seg || i + 1 == points.size()) return seg > 0 ? glm::mix(points[i - 1], points[i], std::min(along / seg, 1.0f)) : points[i];
        along -= seg;
    }
    return points.back();
}

void LoopingMotion::OnFrame() {
    _time += Engine::Get().time().deltaTime;
    // A continuous move: bodies it carries are swept, and the frame's motion is no teleport.
    if (points.size() >= 2) transform().MoveLocalPosition(_origin + PositionAt(_time));
    if (spin != Vec3(0)) transform().SetLocalRotation(_baseRotation * EulerToQuat(spin * _time));
}

}  // namespace engine
