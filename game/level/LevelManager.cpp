#include "game/level/LevelManager.h"

#include "engine/app/Engine.h"
#include "engine/assets/TypeRegistry.h"
#include "game/shell/PrefsKeys.h"

SWARM_REGISTER_TYPE(LevelManager);

void LevelManager::Initialize() { CurrentLevel = engine::Engine::Get().prefs().GetInt(PrefsKeys::LevelCount, 0); }
