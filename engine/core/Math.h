#pragma once
// Maths types and the world's conventions: Y up, forward +Z, right +X, degrees in game formulas,
// Euler angles applied Z, then X, then Y (R = Ry * Rx * Rz), read back in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Mat3 = glm::mat3;

/// RGBA colour, components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace Vectors {
inline constexpr Vec3 Zero{0, 0, 0};
inline constexpr Vec3 One{1, 1, 1};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr Vec3 Right{1, 0, 0};
}  // namespace Vectors

/// A ray with an origin and a unit direction.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A plane given by its unit normal and distance: points p with dot(normal, p) + distance = 0.
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;

    Plane() = default;
    Plane(Vec3 inNormal, Vec3 inPoint);
    /// Distance along the ray to the plane, only in front of the origin. False when parallel or behind.
    bool Raycast(const Ray& ray, float& enter) const;
};

/// Quaternion from Euler angles in degrees, applied Z, then X, then Y.
Quat EulerToQuat(Vec3 eulerDegrees);
/// Euler angles in degrees, each in [0, 360), that EulerToQuat maps back to q.
Vec3 QuatToEuler(Quat q);
/// Rotation that maps +Z onto forward and keeps +Y as close to up as it can; zero forward gives identity.
Quat LookRotation(Vec3 forward, Vec3 up = Vectors::Up);
/// Rotation of angleDegrees about axis.
Quat AngleAxis(float angleDegrees, Vec3 axis);

/// Angle in [0, 360).
float WrapAngle360(float degrees);

}  // namespace engine
