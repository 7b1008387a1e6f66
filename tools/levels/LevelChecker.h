#pragma once
// The level checker: loads every level template of the level set and reports what would make a level
// fail to load, never end, or be unplayable, each fault with its file and object path.
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "tools/levels/LevelSet.h"

namespace levels {

struct Finding {
    std::string file;
    std::string object;  // path of names inside the file; empty for the file as a whole
    std::string message;
    std::string Text() const { return file + ": " + (object.empty() ? "" : object + ": ") + message; }
};

/// The rules of one parsed level template. `playable` (when given) tells whether the game can load it:
/// false when a reference it takes as set is missing.
std::vector<Finding> CheckLevel(const engine::Template& level, const std::string& file, bool* playable = nullptr);

/// Level `number` of the set: the rules of its file, then, when the game can load it, what the player
/// sees and touches as the game shows it (ViewCheck.h).
std::vector<Finding> CheckPlayedLevel(engine::Resources& resources, const LevelSet& set, int number);

/// The whole level set: the game scene's settings and press catcher, every level of the cycle (loaded
/// through resources and played as the game shows it) and stray level files past the end of the cycle.
std::vector<Finding> CheckLevelSet(engine::Resources& resources);

/// What the checker does not measure (printed with its result, so nobody takes it for checked).
std::vector<std::string> UncheckedRules();

// Thresholds of the physics content rule (docs/physics.md).
inline constexpr float kMinTriggerDepth = 0.5f;
inline constexpr float kMinWallThickness = 0.1f;
/// The fastest flight the content uses, for the fall margin of kill volumes.
inline constexpr float kFastestFlight = 6.0f;
inline constexpr int kDraggableLayer = 9;
/// How far a pipe's gate may sit from the end of its path.
inline constexpr float kPipeEndTolerance = 1.0f;
inline constexpr float kProjectileRadius = 0.25f;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kProjectileLayer = 8;

}  // namespace levels
