#include "game/level/UIManager.h"

#include "engine/assets/TypeRegistry.h"

SWARM_REGISTER_TYPE(UIManager);
