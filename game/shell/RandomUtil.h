#pragma once
#include "engine/core/Random.h"

namespace RandomUtil {
/// A float drawn uniformly from the shared generator, both ends included.
inline float Range(float min, float max) { return engine::Random::Range(min, max); }
}  // namespace RandomUtil
