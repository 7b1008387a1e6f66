#pragma once
// Levels 1 and 2 as the level loop's own checks want them: won by a steady press (level 1 through a x2
// gate, level 2 only thanks to its x3 gate). The shipped levels need a piece moved to win, which is
// not what those checks are about; they are checked by the level tools instead.
#include <fstream>
#include <string>

#include "tests/game/support/GameSession.h"

namespace test {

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
