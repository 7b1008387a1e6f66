#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Plane::Plane(Vec3 inNormal, Vec3 inPoint) {
    normal = glm::normalize(inNormal);
    distance = -glm::dot(normal, inPoint);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float vdot = glm::dot(ray.direction, normal);
    float ndot = -glm::dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-7f) {
        enter = 0;
        return false;
    }
    enter = ndot / vdot;
    return enter > 0;
}

Quat AngleAxis(float angleDegrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(angleDegrees), glm::normalize(axis));
}

Quat EulerToQuat(Vec3 e) {
    return AngleAxis(e.y, Vectors::Up) * AngleAxis(e.x, Vectors::Right) * AngleAxis(e.z, Vectors::Forward);
}

float WrapAngle360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a = 0;  // fmod of tiny negatives can round up to 360
    return a;
}

Vec3 QuatToEuler(Quat q) {
    // With R = Ry Rx Rz: m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x, m10 = cos x sin z, m11 = cos x cos z.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
    float sx = glm::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: put the whole turn into yaw.
        z = 0;
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {WrapAngle360(glm::degrees(x)), WrapAngle360(glm::degrees(y)), WrapAngle360(glm::degrees(z))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: pick any right that is perpendicular.
        r = glm::cross(Vectors::Forward, f);
        if (glm::length(r) < 1e-6f) r = Vectors::Right;
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local X, Y, Z in world
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
