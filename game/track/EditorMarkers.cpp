/*
 * Registers the concrete marker types; the abstract RevolvingCutterEditor and the
 * InteractableEditor template are left out.
 */
#include "game/track/EditorMarkers.h"

#include "engine/assets/TypeRegistry.h"

SWARM_REGISTER_TYPE(MovingObstacleEditor);
SWARM_REGISTER_TYPE(RevolvingCutterEditor);
SWARM_REGISTER_TYPE(RevolvingSmallCutter);
SWARM_REGISTER_TYPE(EditorForPortalSet);
SWARM_REGISTER_TYPE(EditorForMovableObject);
SWARM_REGISTER_TYPE(EditorForRotatableObject);
