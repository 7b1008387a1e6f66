/*
 * Turns an object's position and rotation into view and projection matrices and converts points
 * between world and screen. A static list, filled by OnCreate and trimmed by the destructor, lets
 * main find the running scene's first usable camera. The point conversions share
 * HalfExtentAtUnitDepth and take the screen size from the running engine, so they need Engine::Get
 * to work when called.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"

namespace engine {

SWARM_REGISTER_TYPE(Camera);

std::vector<Camera*>& Camera::Created() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Listed when created, not when constructed: the registry's prototype instance has no object (and
// outlives the list at exit).
void Camera::OnCreate() {
    Created().push_back(this);
    _listed = true;
}

Camera::~Camera() {
    // std::erase keeps the order of the rest, which main relies on.
    if (_listed) std::erase(Created(), this);
}

Camera* Camera::main() {
    const Scene& running = Engine::Get().scene();
    for (Camera* c : Created())
        if (&c->scene() == &running && c->isActiveAndEnabled()) return c;
    return nullptr;
}

Vec2 Camera::screenSize() const {
    const EngineConfig& config = Engine::Get().config();
    return {static_cast<float>(config.screenWidth), static_cast<float>(config.screenHeight)};
}

float Camera::aspect() const {
    Vec2 s = screenSize();
    return s.x / s.y;
}

// At 60 degrees on a 540x960 screen, tan 30 = 0.577 and the aspect is 0.5625, giving (0.325,
// 0.577).
Vec2 Camera::HalfExtentAtUnitDepth() const {
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    return {tanHalf * aspect(), tanHalf};
}

Mat4 Camera::viewMatrix() const {
    // The conjugate is the inverse only for a unit quaternion, hence the normalize.
    Quat inverseRotation = glm::conjugate(glm::normalize(transform().rotation()));
    return glm::mat4_cast(inverseRotation) * glm::translate(Mat4(1), -transform().position());
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearPlane, farPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = glm::conjugate(glm::normalize(transform().rotation())) * (world - transform().position());
    // In that 60-degree view, a point 5.77 up at depth 10 gives y = 5.77 / (0.577 * 10) = 1, the
    // top edge.
    Vec2 ndc = Vec2(v.x, v.y) / (HalfExtentAtUnitDepth() * v.z);
    Vec2 pixels = (ndc * 0.5f + 0.5f) * screenSize();
    return {pixels, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec2 ndc = Vec2(screen) / screenSize() * 2.0f - 1.0f;
    Vec2 xy = ndc * HalfExtentAtUnitDepth() * screen.z;
    return transform().position() + glm::normalize(transform().rotation()) * Vec3(xy, screen.z);
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    Vec2 ndc = screenPoint / screenSize() * 2.0f - 1.0f;
    Vec3 throughUnitDepth(ndc * HalfExtentAtUnitDepth(), 1.0f);
    Quat rotation = glm::normalize(transform().rotation());
    Ray ray;
    // Scaled before normalizing, so the offset's depth is nearPlane and the origin lies on the
    // near plane even for off-centre points.
    ray.origin = transform().position() + rotation * (throughUnitDepth * nearPlane);
    ray.direction = rotation * glm::normalize(throughUnitDepth);
    return ray;
}

}  // namespace engine
