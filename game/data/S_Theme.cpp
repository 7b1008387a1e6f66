/*
 * Registers the theme type together with the two line pair types.
 */
#include "game/data/S_Theme.h"

SWARM_REGISTER_TYPE(S_LineRendererPair);
SWARM_REGISTER_TYPE(S_LineRendererMovablePair);
SWARM_REGISTER_TYPE(S_Theme);
