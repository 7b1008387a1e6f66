/*
 * Passes activation, destruction and new components on to the scene, which runs the handlers they
 * cause. _live gates the first and last, so a tree still being built runs none.
 */
#include "engine/scene/Object.h"

#include "engine/scene/Scene.h"

namespace engine {

Object::Object(Scene& scene, SharedString name, int instanceId, int transformId)
    : transform(*this, transformId), _scene(&scene), _name(std::move(name)), _instanceId(instanceId) {}

Object::~Object() = default;

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void Object::RefreshActiveInHierarchy() {
    if (!_live) return;
    Transform* p = transform.parent();
    // The parent's flag already covers its own ancestors, so one step up is enough. A child left
    // on under an inactive parent gets false.
    bool now = _activeSelf && (!p || p->gameObject()._activeInHierarchy);
    if (now == _activeInHierarchy) return;
    if (now) _scene->ActivateTree(*this);
    else _scene->DeactivateTree(*this);
}

void Object::Destroy() { _scene->Destroy(*this); }

Object* Object::FindChild(std::string_view childName) const {
    for (Transform* c : transform.children())
        if (c->gameObject().name() == childName) return &c->gameObject();
    return nullptr;
}

Component* Object::AttachComponent(std::unique_ptr<Component> c, std::uint32_t hooks, const TypeInfo* type) {
    Component* raw = c.get();
    raw->_object = this;
    raw->_hooks = hooks;
    raw->_typeInfo = type;
    raw->_instanceId = _scene->NextInstanceId();
    _components.push_back(std::move(c));
    // Must come last: creation reads _object and _hooks and may run OnCreate at once.
    if (_live) _scene->OnComponentAttached(*raw);
    return raw;
}

}  // namespace engine
