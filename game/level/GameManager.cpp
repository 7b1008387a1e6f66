#include "game/level/GameManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Object.h"

SWARM_REGISTER_TYPE(GameManager);

void GameManager::OnCreate() { GroundPlane = engine::Plane(engine::Vectors::Up, transform().position()); }

void GameManager::Initialize() { IsLevelEnded = false; }
