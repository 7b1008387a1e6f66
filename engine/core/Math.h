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

/// A pose matrix (a move, a turn and a scale) without its constant bottom row 0 0 0 1.
using Affine = glm::mat4x3;

/// translate(p) * mat4_cast(q) * scale(s), built directly: the same floats as the three 4x4 products
/// (but for the sign of a zero entry), for about a tenth of their multiplications.
inline Affine PoseMatrix(Vec3 p, Quat q, Vec3 s) {
    const Mat3 r = glm::mat3_cast(q);
    return Affine(r[0] * s.x, r[1] * s.y, r[2] * s.z, p);
}

/// a * b for two pose matrices: the rows a 4x4 product gives them, summed in the same order, so the
/// same floats (but for the sign of a zero entry); three rows of work instead of four.
inline Affine ComposePose(const Affine& a, const Affine& b) {
    Affine m;
    for (int j = 0; j < 3; ++j) m[j] = a[0] * b[j][0] + a[1] * b[j][1] + a[2] * b[j][2];
    m[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
    return m;
}
/// The same product for pose matrices held as 4x4 (their bottom rows 0 0 0 1), as a 4x4.
inline Mat4 ComposePose(const Mat4& a, const Mat4& b) { return Mat4(ComposePose(Affine(a), Affine(b))); }

}  // namespace engine
