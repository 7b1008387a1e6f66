/*
 * Registers the drawable widget components with the engine's type registry.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

SWARM_REGISTER_TYPE(Graphic);
SWARM_REGISTER_TYPE(Image);
SWARM_REGISTER_TYPE(Panel);
SWARM_REGISTER_TYPE(Text);

}  // namespace engine
