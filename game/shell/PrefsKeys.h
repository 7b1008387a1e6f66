#pragma once
// Keys of the saved settings. Every value is a 32-bit signed integer.

namespace PrefsKeys {
/// Zero-based number of levels won so far; the next level is chosen from it.
inline constexpr const char* LevelCount = "LevelCount";
/// The saved coin count (read at start-up; nothing writes it).
inline constexpr const char* Coins = "Coins";
/// 1 once the move hint was dismissed; anything else means not yet.
inline constexpr const char* MoveTutorialCount = "MoveTutorialCount";
/// 1 once the rotation hint was dismissed; anything else means not yet.
inline constexpr const char* RotationTutorialCount = "RotationTutorialCount";
}  // namespace PrefsKeys
