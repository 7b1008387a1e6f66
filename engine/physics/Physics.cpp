/*
 * Looks the world up through the engine singleton on each call, caching nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/app/Engine.h"

namespace engine::Physics {

PhysicsWorld& World() { return Engine::Get().physics(); }

}  // namespace engine::Physics
