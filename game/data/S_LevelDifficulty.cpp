/*
 * Computes the name from the asset path at every call; stem drops the folders and the last
 * extension.
 */
#include "game/data/S_LevelDifficulty.h"

#include <filesystem>

#include "engine/assets/TypeRegistry.h"

SWARM_REGISTER_TYPE(S_LevelDifficulty);

std::string S_LevelDifficulty::name() const { return std::filesystem::path(assetPath()).stem().string(); }
