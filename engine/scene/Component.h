#pragma once
// The base of every behaviour attached to an object. The engine calls its hooks; a component pays only
// for the per-frame hooks it overrides (the hook mask is worked out when it is added).
#include <cstdint>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class Object;
class Transform;
class Scene;
class Collider;
struct Collision;
struct TypeInfo;
template <class Self>
class TypeBuilder;

enum HookBits : std::uint32_t {
    HookFrame = 1u << 0,
    HookFixedStep = 1u << 1,
    HookAfterFrame = 1u << 2,
    HookTriggerEnter = 1u << 3,
    HookCollisionEnter = 1u << 4,
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    Object& gameObject() const { return *_object; }
    Transform& transform() const;
    Scene& scene() const;
    int GetInstanceID() const { return _instanceId; }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// The registered type of this component, or null for types made only in code.
    const TypeInfo* typeInfo() const { return _typeInfo; }

    template <class T>
    WeakRef<T> Weak() {
        return WeakRef<T>(static_cast<T*>(this), _life);
    }

    /// Starts a timed routine owned by this component: it stops when the component is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);

    // Hooks, in lifecycle order.
    /// After the whole tree it belongs to was built and its references set, when first active.
    virtual void OnCreate() {}
    /// Each time it becomes active and enabled (after OnCreate the first time).
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    /// Once, before its first frame, fixed-step, contact or pointer handler.
    virtual void OnBeforeFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnAfterFrame() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnPointerPress() {}
    virtual void OnPointerDrag() {}
    virtual void OnPointerRelease() {}
    /// When its object is removed at the end of the frame it was destroyed in (only if it was created).
    virtual void OnDestroyed() {}

    bool created() const { return _created; }
    bool started() const { return _started; }
    /// The HookBits this component's type overrides.
    std::uint32_t hooks() const { return _hooks; }
    /// Ready for event handlers: past its first-frame hook, enabled, active and not being destroyed.
    bool ReadyForEvents() const;

protected:
    /// A copy starts as a fresh component (no object, id, life or lifecycle state): only a derived
    /// type's own members come along. Templates copy a prepared prototype that never went live this way
    /// (TypeInfo::copyComponent) instead of setting every field of a new one.
    Component(const Component&) noexcept {}

private:
    friend class Object;
    friend class Scene;

    Object* _object = nullptr;
    const TypeInfo* _typeInfo = nullptr;
    int _instanceId = 0;
    std::uint32_t _hooks = 0;
    bool _enabled = true;
    bool _created = false;
    bool _enabledCalled = false;  // OnEnabled has run without a matching OnDisabled
    bool _started = false;
    LifeToken _life;
};

/// Which per-frame hooks T overrides; a hook T inherits untouched from Component costs nothing.
template <class T>
constexpr std::uint32_t HookMaskOf() {
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), decltype(&Component::OnFrame)>) m |= HookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnFixedStep), decltype(&Component::OnFixedStep)>) m |= HookFixedStep;
    if constexpr (!std::is_same_v<decltype(&T::OnAfterFrame), decltype(&Component::OnAfterFrame)>) m |= HookAfterFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), decltype(&Component::OnTriggerEnter)>) m |= HookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), decltype(&Component::OnCollisionEnter)>) m |= HookCollisionEnter;
    return m;
}

}  // namespace engine
