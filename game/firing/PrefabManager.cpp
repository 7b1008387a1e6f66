#include "game/firing/PrefabManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Object.h"

SWARM_REGISTER_TYPE(PrefabManager);

void PrefabManager::Initialize() {
    if (!_bulletParent) return;
    for (engine::Transform* child : _bulletParent->children()) child->gameObject().Destroy();
}
