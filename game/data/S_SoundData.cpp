/*
 * Registers the sound effect type, whose fields are listed in its Reflect.
 */
#include "game/data/S_SoundData.h"

#include "engine/assets/TypeRegistry.h"

SWARM_REGISTER_TYPE(S_SoundData);
