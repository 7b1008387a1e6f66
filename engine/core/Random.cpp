#include "engine/core/Random.h"

#include <cmath>
#include <numbers>

namespace engine::Random {
namespace {
std::mt19937& Gen() {
    static std::mt19937 g(0);
    return g;
}
// A float in [0, 1], both ends reachable.
float Unit() { return static_cast<float>(Gen()() >> 8) / static_cast<float>((1u << 24) - 1); }
}  // namespace

void Seed(std::uint32_t seed) { Gen().seed(seed); }
void SeedFromEntropy() { Gen().seed(std::random_device{}()); }

float Range(float min, float max) { return min + (max - min) * Unit(); }

int RangeInt(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Gen());
}

Vec2 InsideUnitCircle() {
    // Square-root radius keeps the density uniform over the disc.
    float r = std::sqrt(Unit());
    float a = Unit() * 2.0f * std::numbers::pi_v<float>;
    return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace engine::Random
