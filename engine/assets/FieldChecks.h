#pragma once
// Tests for field values that no engine part can use (see TypeBuilder::Check): each says what is
// wrong, or returns "" when the value is fine.
#include <string>

#include "engine/assets/FieldValue.h"

namespace engine::checks {

/// A particle system may hold at most this many particles at once (its buffers are sized for them).
inline constexpr int kMaxParticles = 100000;

/// A number, or every axis of a vector, above 0: a size, an extent or a radius.
std::string Positive(const FieldValue& v);
/// A number at least 0: a speed or a length that may be nothing.
std::string NotNegative(const FieldValue& v);
/// A particle count from 0 to kMaxParticles.
std::string ParticleCount(const FieldValue& v);

}  // namespace engine::checks
