#pragma once
// Small helpers shared across the game: showing and hiding objects, building vectors component-wise.
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace Extensions {

inline void Show(engine::Object& obj) { obj.SetActive(true); }
inline void Hide(engine::Object& obj) { obj.SetActive(false); }

/// v with each given component replaced; absent ones are kept exactly.
inline engine::Vec3 With(engine::Vec3 v, std::optional<float> x = {}, std::optional<float> y = {}, std::optional<float> z = {}) {
    return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
}

inline engine::Vec3 Add(engine::Vec3 v, engine::Vec3 w) { return v + w; }

/// v plus the given values component by component; an absent value adds nothing.
inline engine::Vec3 Add(engine::Vec3 v, std::optional<float> x, std::optional<float> y = {}, std::optional<float> z = {}) {
    return {v.x + x.value_or(0.0f), v.y + y.value_or(0.0f), v.z + z.value_or(0.0f)};
}

}  // namespace Extensions
