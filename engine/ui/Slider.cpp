/*
 * Keeps the value within its bounds and stretches the fill to the matching fraction of its
 * parent's width.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"

namespace engine {

void Slider::SetValue(float v) {
    // The bounds may be set in reverse, while std::clamp needs lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    _value = v;
    if (fillRect) {
        fillRect->anchorMin.x = 0;
        fillRect->anchorMax.x = normalizedValue();
    }
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // With minValue 10 and maxValue 0, a value of 4 gives -6 / -10 = 0.6.
    return std::clamp((_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

SWARM_REGISTER_TYPE(Slider);

}  // namespace engine
