#pragma once
// Names of parameters in the animation state machines.

namespace AnimParams {
/// Trigger: the boss target when a level is lost.
inline constexpr const char* Die = "Die";
/// Bool: a projectile while it follows a path.
inline constexpr const char* IsFloating = "IsFloating";
/// Bool: a projectile during a ramp jump or a forward jump.
inline constexpr const char* IsInAir = "IsInAir";
}  // namespace AnimParams
