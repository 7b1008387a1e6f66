#include "engine/render/LineRenderer.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

Vec3 LineRenderer::WorldPosition(int index) const {
    Vec3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

SWARM_REGISTER_TYPE(LineRenderer);

}  // namespace engine
