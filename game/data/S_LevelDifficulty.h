#pragma once
// A set of level templates. It has no fields: its name (the file's name without ".json") is the folder
// under Levels/ that holds the set.
#include <string>

#include "engine/assets/Asset.h"

class S_LevelDifficulty : public engine::DataAsset {
public:
    /// The asset's name: "data/Easy.json" is "Easy".
    std::string name() const;
};
