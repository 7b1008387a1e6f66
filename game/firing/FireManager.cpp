#include "game/firing/FireManager.h"

#include "engine/assets/TypeRegistry.h"

SWARM_REGISTER_TYPE(FireManager);
