#include "engine/scene/Scene.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>

#include "engine/core/InlineVector.h"
#include "engine/core/ReserveMore.h"

namespace engine {
namespace {
// Room on the stack for the walks over a new tree: a projectile copy is three objects. Kept small on
// purpose, since the inline room is cleared on every walk (at 32 the clearing was a twentieth of a
// burst); a larger tree (a level) spills to the heap once.
constexpr std::size_t kWalkRoom = 8;
}  // namespace

Scene::Scene() = default;

Scene::~Scene() { Clear(); }

Object& Scene::CreateDetachedObject(SharedString name) {
    int objectId = NextInstanceId();
    int transformId = NextInstanceId();
    _objects.push_back(std::make_unique<Object>(*this, std::move(name), objectId, transformId));
    return *_objects.back();
}

Object& Scene::CreateObject(std::string name, Transform* parent) {
    Object& o = CreateDetachedObject(std::move(name));
    MakeLive(o, parent);
    return o;
}

void Scene::MakeLive(Object& root, Transform* parent) {
    Object* roots[] = {&root};
    MakeLive(roots, parent);
}

void Scene::MakeLive(std::span<Object* const> roots, Transform* parent) {
    // Link every root into the tree first, then mark the subtrees live, then run their handlers.
    // Walk lists live on the stack: a burst builds thousands of small trees in one handler.
    for (Object* root : roots) {
        assert(!root->_live);
        Reparent(root->transform, parent);
        InlineVector<Object*, kWalkRoom> stack;
        stack.push_back(root);
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            o->_live = true;
            for (Transform* c : o->transform.children()) stack.push_back(&c->gameObject());
        }
        root->transform.NoteCleanBelow();  // a new tree: mark every node of it
        root->transform.MarkDirty();
    }
    bool parentActive = !parent || parent->gameObject()._activeInHierarchy;
    for (Object* root : roots)
        if (root->_activeSelf && parentActive && !root->_destroyPending) ActivateTree(*root);
}

void Scene::LinkDetached(Object& child, Object& parent) {
    assert(!child._live && !parent._live && !child.transform._parent);
    child.transform._parent = &parent.transform;
    parent.transform._children.push_back(&child.transform);
    parent.transform.NoteCleanBelow();  // the new child may be clean
}

void Scene::ReserveDetached(Object& object, size_t components, size_t children) {
    assert(!object._live);
    object._components.reserve(components);
    object.transform._children.reserve(children);
}

void Scene::ReserveTrees(const TreeCounts& perTree, size_t copies, Transform* parent) {
    ReserveMore(_objects, perTree.objects * copies);
    ReserveMore(_pendingStart, perTree.components * copies);
    ReserveMore(_frameList, perTree.frame * copies);
    ReserveMore(_fixedList, perTree.fixedStep * copies);
    ReserveMore(_afterList, perTree.afterFrame * copies);
    ReserveMore(parent ? parent->_children : _roots, copies);
}

// Tree order walk of the newly active part: creation handlers first, then enable handlers.
void Scene::ActivateTree(Object& top) {
    InlineVector<Object*, kWalkRoom> order, stack;
    stack.push_back(&top);
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->_activeInHierarchy = true;
        order.push_back(o);
        auto kids = o->transform.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->gameObject()._activeSelf) stack.push_back(&(*it)->gameObject());
    }
    for (Object* o : order)
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            if (!c._created && o->_activeInHierarchy) CreateComponent(c);
        }
    for (Object* o : order)
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            if (c._created && c._enabled && !c._enabledCalled && o->_activeInHierarchy) EnableComponent(c);
        }
}

void Scene::DeactivateTree(Object& top) {
    std::vector<Object*> stack{&top};
    std::vector<Object*> order;
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->_activeInHierarchy) continue;
        order.push_back(o);
        auto kids = o->transform.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (Object* o : order) o->_activeInHierarchy = false;
    for (Object* o : order)
        for (auto& c : o->_components)
            if (c->_enabledCalled) DisableComponent(*c);
}

void Scene::OnComponentAttached(Component& c) {
    if (!c._object->_activeInHierarchy) return;
    CreateComponent(c);
    if (c._enabled && c._object->_activeInHierarchy && !c._enabledCalled) EnableComponent(c);
}

void Scene::CreateComponent(Component& c) {
    c._created = true;
    if (c._hooks & HookFrame) _frameList.push_back(&c);
    if (c._hooks & HookFixedStep) _fixedList.push_back(&c);
    if (c._hooks & HookAfterFrame) _afterList.push_back(&c);
    _pendingStart.push_back(&c);
    c.OnCreate();
}

void Scene::EnableComponent(Component& c) {
    c._enabledCalled = true;
    c.OnEnabled();
}

void Scene::DisableComponent(Component& c) {
    c._enabledCalled = false;
    c.OnDisabled();
}

void Scene::Reparent(Transform& child, Transform* newParent) {
    auto& oldList = child._parent ? child._parent->_children : _roots;
    if (child._object->_live || child._parent) {
        auto it = std::find(oldList.begin(), oldList.end(), &child);
        if (it != oldList.end()) oldList.erase(it);
    }
    child._parent = newParent;
    (newParent ? newParent->_children : _roots).push_back(&child);
    if (newParent) newParent->NoteCleanBelow();  // the new child may be clean
    // Taken out from under an object being destroyed this frame: it is no longer going with it (a
    // destroy effect detached from a dying projectile). Parts destroyed in their own right stay queued.
    if (child._object->_destroyPending && !child._object->_removed && !(newParent && newParent->_object->_destroyPending)) {
        std::vector<Object*> stack{child._object};
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            if (std::find(_destroyQueue.begin(), _destroyQueue.end(), o) != _destroyQueue.end()) continue;
            o->_destroyPending = false;
            for (Transform* c : o->transform.children()) stack.push_back(&c->gameObject());
        }
    }
}

Object* Scene::FindRoot(std::string_view name) const {
    for (Transform* t : _roots)
        if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
}

void Scene::Destroy(Object& object) {
    if (object._destroyPending) return;
    std::vector<Object*> stack{&object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->_destroyPending = true;
        for (Transform* c : o->transform.children()) stack.push_back(&c->gameObject());
    }
    _destroyQueue.push_back(&object);
}

template <class Fn>
void Scene::RunList(std::vector<Component*>& list, Fn&& fn) {
    size_t n = list.size();  // components created during the pass wait for their first frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->_started && c->_enabled && c->_object->_activeInHierarchy && !c->_object->_removed) fn(*c);
    }
}

void Scene::RunBeforeFirstFrame() {
    // Components created by these handlers get theirs in the same phase; components on inactive objects
    // or disabled ones stay parked until they are ready.
    for (;;) {
        std::vector<Component*> batch;
        batch.swap(_pendingStart);
        std::vector<Component*> parked;
        for (Component* c : batch) {
            if (c->_object->_removed || c->_started) continue;
            if (!c->_enabled || !c->_object->_activeInHierarchy) {
                parked.push_back(c);
                continue;
            }
            c->_started = true;
            c->OnBeforeFirstFrame();
        }
        bool createdMore = !_pendingStart.empty();
        parked.insert(parked.end(), _pendingStart.begin(), _pendingStart.end());
        _pendingStart = std::move(parked);
        if (!createdMore) break;
    }
}

void Scene::RunFixedStepHandlers() {
    RunList(_fixedList, [](Component& c) { c.OnFixedStep(); });
}
void Scene::RunFrameHandlers() {
    RunList(_frameList, [](Component& c) { c.OnFrame(); });
}
void Scene::RunAfterFrameHandlers() {
    RunList(_afterList, [](Component& c) { c.OnAfterFrame(); });
}

int Scene::AddRemovalListener(std::function<void(Object&)> fn) {
    _removalListeners.emplace_back(_nextListener, std::move(fn));
    return _nextListener++;
}

void Scene::RemoveRemovalListener(int handle) {
    std::erase_if(_removalListeners, [&](auto& p) { return p.first == handle; });
}

void Scene::RemoveSubtree(Object& top, std::vector<Transform*>& parentsToCompact) {
    if (top._removed) return;
    if (Transform* p = top.transform.parent()) parentsToCompact.push_back(p);
    // Tree order: parent's handlers before its children's.
    std::vector<Object*> order;
    std::vector<Object*> stack{&top};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (o->_removed) continue;
        o->_removed = true;
        o->_destroyPending = true;
        order.push_back(o);
        auto kids = o->transform.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (Object* o : order) {
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            if (c._enabledCalled) DisableComponent(c);
            if (c._created) c.OnDestroyed();
            _routines.StopOwnedBy(&c);
        }
    }
    for (Object* o : order) {
        auto listeners = _removalListeners;
        for (auto& [h, fn] : listeners) fn(*o);
    }
    for (Object* o : order) {
        o->_life.Expire();
        for (auto& c : o->_components) c->_life.Expire();
    }
}

void Scene::FlushDestroyed() {
    if (_destroyQueue.empty()) return;
    std::vector<Transform*> parents;
    // Destruction handlers may destroy more; keep going until nothing is queued.
    while (!_destroyQueue.empty()) {
        std::vector<Object*> queue;
        queue.swap(_destroyQueue);
        for (Object* o : queue) RemoveSubtree(*o, parents);
    }
    auto gone = [](Component* c) { return c->_object->_removed; };
    std::erase_if(_frameList, gone);
    std::erase_if(_fixedList, gone);
    std::erase_if(_afterList, gone);
    std::erase_if(_pendingStart, gone);
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* p : parents)
        if (!p->_object->_removed) std::erase_if(p->_children, [](Transform* t) { return t->_object->_removed; });
    std::erase_if(_roots, [](Transform* t) { return t->_object->_removed; });
    std::erase_if(_objects, [](const std::unique_ptr<Object>& o) { return o->_removed; });
}

void Scene::Clear() {
    for (Transform* t : std::vector<Transform*>(_roots)) Destroy(t->gameObject());
    FlushDestroyed();
    _objects.clear();
    _roots.clear();
}

}  // namespace engine

