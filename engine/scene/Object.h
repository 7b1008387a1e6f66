#pragma once
// A named node of the scene: a transform, an active flag, a layer, children and components.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/SharedString.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class Object {
public:
    Object(Scene& scene, SharedString name, int instanceId, int transformId);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Transform transform;

    const std::string& name() const { return _name.str(); }
    void SetName(std::string n) { _name = SharedString(std::move(n)); }
    int GetInstanceID() const { return _instanceId; }
    int layer() const { return _layer; }
    /// One of the 32 physics layers, 0 to 31 (templates check theirs at load).
    void SetLayer(int layer) {
        assert(layer >= 0 && layer < 32);
        _layer = static_cast<std::uint8_t>(layer);
    }
    Scene& scene() const { return *_scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Turns the object on or off; inactive objects get no handlers and leave the physics world.
    void SetActive(bool active);

    /// True from the moment Destroy was called on it or an ancestor; it is removed at the end of the frame.
    bool destroyed() const { return _destroyPending; }
    /// Destroys this object and its children at the end of the frame; a second call is harmless.
    void Destroy();

    /// Asks the CPU to start fetching what a pass over many objects reads of each (the transform's pose,
    /// links and world matrix, the layer and active flags), for a loop to call a few objects ahead.
    void Prefetch() const {
        const char* t = reinterpret_cast<const char*>(&transform);
        for (size_t line = 0; line < sizeof(Transform); line += 64) __builtin_prefetch(t + line);
        __builtin_prefetch(&_layer);
    }

    WeakRef<Object> Weak() { return WeakRef<Object>(this, _life); }

    /// Adds a component built in code; its creation handler runs at once if the object is active and built.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c), HookMaskOf<T>(), nullptr);
        return raw;
    }

    /// First component of type T on this object (active or not).
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    /// First T on this object or its descendants, depth first, in child order. Inactive objects (and
    /// their subtrees) are skipped unless includeInactive; this object itself is always searched when
    /// includeInactive, and only when active otherwise.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents<T>(out);
        for (Transform* child : transform.children()) child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    /// Direct child by name, or null.
    Object* FindChild(std::string_view childName) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    /// Used by the template builder: adds a component whose hooks and type are already known.
    Component* AttachComponent(std::unique_ptr<Component> c, std::uint32_t hooks, const TypeInfo* type);

private:
    friend class Scene;
    friend class Transform;
    void RefreshActiveInHierarchy();

    Scene* _scene;
    SharedString _name;  // a template's copies share the name they were authored with
    int _instanceId;
    // A layer and flags of one byte each, so an object keeps to 232 bytes (three in every projectile).
    std::uint8_t _layer = 0;
    bool _activeSelf : 1 = true;
    bool _activeInHierarchy : 1 = false;  // false until the builder attaches it to the live scene
    bool _live : 1 = false;               // part of the running scene (creation handlers may run)
    bool _destroyPending : 1 = false;
    bool _removed : 1 = false;
    std::vector<std::unique_ptr<Component>> _components;
    LifeToken _life;
};

}  // namespace engine
