#pragma once
// The shared random generator. Unseeded in play; tests and headless runs seed it so runs repeat.
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine::Random {
/// Seeds the shared generator.
void Seed(std::uint32_t seed);
/// Seeds from the system's entropy source.
void SeedFromEntropy();
/// Uniform float in [min, max], both ends included; min > max draws from [max, min].
float Range(float min, float max);
/// Uniform integer in [min, max).
int RangeInt(int minInclusive, int maxExclusive);
/// Uniform point inside the unit circle.
Vec2 InsideUnitCircle();
}  // namespace engine::Random
