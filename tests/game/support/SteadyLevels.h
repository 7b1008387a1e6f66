#pragma once
// Levels 1 and 2 as the level loop's own checks want them: every shot of a steady press reaches the
// destination (level 1 through a x2 gate, level 2 through a x3 gate). A single gate brings less than the
// shipped end stack's health, so a check that wants a win sets the health to what the run brings. The
// shipped levels need a piece moved to win, which is not what those checks are about.
#include <fstream>
#include <string>

#include "tests/game/support/GameSession.h"

namespace test {

/// What the steady level 1 brings to the destination: every shot of the shipped gun, doubled.
inline int SteadyLevelOneArrivals() { return 2 * ShippedShots(); }

/// An end stack's health of `health`, the edit the level-loop checks set it with.
inline ContentEdits Health(int health, ContentEdits edits = {}) {
    return SetField("templates/EndStack.json", "EndStack", "_initialHealth", health, std::move(edits));
}

/// Edits that put the steady-press levels in place of levels 1 and 2, then apply `edits` on top.
inline ContentEdits SteadyPressLevels(ContentEdits edits = {}) {
    for (int n : {1, 2}) {
        std::string path = "Levels/Easy/New/Level_" + std::to_string(n) + " Variant.json";
        std::function<void(nlohmann::json&)> then = edits.count(path) ? edits[path] : nullptr;
        edits[path] = [n, then](nlohmann::json& j) {
            std::ifstream f(FixturePath("levels/SteadyLevel_" + std::to_string(n) + ".json"));
            j = nlohmann::json::parse(f);
            if (then) then(j);
        };
    }
    return edits;
}

}  // namespace test
