/*
 * Connects a component to its object and scene: state questions combine its own flags with the
 * object's, and routines go to the scene's scheduler with this component as owner.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform& Component::transform() const { return _object->transform; }
Scene& Component::scene() const { return _object->scene(); }

bool Component::isActiveAndEnabled() const { return _enabled && _object->activeInHierarchy(); }

bool Component::ReadyForEvents() const { return _started && isActiveAndEnabled() && !_object->destroyed(); }

void Component::SetEnabled(bool on) {
    if (_enabled == on) return;
    _enabled = on;
    // Until creation, or under an inactive object, only the flag changes and the scene isn't told.
    if (!_object->activeInHierarchy() || !_created) return;
    if (on) scene().EnableComponent(*this);
    else scene().DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return scene().routines().Start(this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle handle) { scene().routines().Stop(handle); }

}  // namespace engine
