/*
 * Loads the saved coin count into the static Coins, or 0 if none is saved.
 */
#include "game/shell/CoinManager.h"

#include "engine/app/Engine.h"
#include "engine/assets/TypeRegistry.h"
#include "game/shell/PrefsKeys.h"

SWARM_REGISTER_TYPE(CoinManager);

void CoinManager::Initialize() { Coins = engine::Engine::Get().prefs().GetInt(PrefsKeys::Coins, 0); }
