/*
 * Registers the marker component's type, which adds no fields or behaviour.
 */
#include "game/firing/PressCatcher.h"

#include "engine/assets/TypeRegistry.h"

SWARM_REGISTER_TYPE(PressCatcher);
