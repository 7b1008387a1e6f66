#include "game/presentation/AudioManager.h"

#include "engine/assets/TypeRegistry.h"

SWARM_REGISTER_TYPE(AudioManager);
