#pragma once
// The level set as the game scene defines it: the folder named by LevelManager._easy, the cycle length
// _totalLevels, the gun's load and the end stack's health. Read from the parsed files, nothing is created.
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"

namespace levels {

inline constexpr const char* kGameScene = "scenes/Game.json";

struct LevelSet {
    std::string folder;       // "Easy"
    int totalLevels = 0;      // LevelManager._totalLevels
    int totalBullets = 0;     // FireManager._totalBullets
    int health = 0;           // the end stack's _initialHealth
    bool decidingTarget = false;  // the end target counts down a health and decides (not the gun target)
    std::string endStackPath; // PrefabManager._endStack

    /// The content path of level number n under the game's path rule, with ".json".
    std::string PathOf(int n) const;
};

/// Reads the level set from the game scene. Throws engine::ContentError when a part is missing.
LevelSet ReadLevelSet(engine::Resources& resources);

/// The value of a named field in a parsed component, or null when the file leaves it at its default.
const engine::FieldValue* FieldOf(const engine::ComponentDesc& c, const std::string& field);
/// The first component of a type (or of a type derived from it) on a node, or null.
const engine::ComponentDesc* ComponentOf(const engine::NodeDesc& node, const std::string& typeName);
/// The first component that is a T (a derived type included) on a node, or null.
template <class T>
const engine::ComponentDesc* ComponentOfType(const engine::NodeDesc& node) {
    for (const auto& c : node.components)
        if (c.type && dynamic_cast<const T*>(c.type->prototype.get())) return &c;
    return nullptr;
}
/// "Level_1/Slider/Gate": the names from the root down to a node.
std::string NodePath(const engine::Template& t, int node);

}  // namespace levels
