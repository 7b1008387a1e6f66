/*
 * Registers the theme holder, whose whole behaviour is in its header.
 */
#include "game/interaction/ThemeManager.h"

#include "engine/assets/TypeRegistry.h"

SWARM_REGISTER_TYPE(ThemeManager);
