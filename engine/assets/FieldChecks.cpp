/*
 * Each check looks only at the value kinds it tests for and returns "" for any other kind.
 */
#include "engine/assets/FieldChecks.h"

namespace engine::checks {

// The comparisons state what passes, so a NaN is refused too. One bad axis is enough to refuse a
// vector.
std::string Positive(const FieldValue& v) {
    if (const float* f = std::get_if<float>(&v.v)) return *f > 0 ? "" : "must be above 0";
    if (const Vec3* p = std::get_if<Vec3>(&v.v)) return p->x > 0 && p->y > 0 && p->z > 0 ? "" : "must be above 0 on every axis";
    if (const Vec2* p = std::get_if<Vec2>(&v.v)) return p->x > 0 && p->y > 0 ? "" : "must be above 0 on every axis";
    return "";
}

std::string NotNegative(const FieldValue& v) {
    if (const float* f = std::get_if<float>(&v.v)) return *f >= 0 ? "" : "must not be below 0";
    if (const int* n = std::get_if<int>(&v.v)) return *n >= 0 ? "" : "must not be below 0";
    return "";
}

// Both ends are allowed: 0 and 100000 pass, -1 and 100001 do not.
std::string ParticleCount(const FieldValue& v) {
    if (const int* n = std::get_if<int>(&v.v))
        return *n >= 0 && *n <= kMaxParticles ? "" : "must be a count from 0 to " + std::to_string(kMaxParticles);
    return "";
}

}  // namespace engine::checks
