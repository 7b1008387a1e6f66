#pragma once
// The scene owns every object. It runs the per-component hooks in their documented order and carries out
// deferred destruction at the end of each frame.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Creates a live, active, empty object (under parent if given) at the parent's origin.
    Object& CreateObject(std::string name, Transform* parent = nullptr);

    /// Builder support: an object not yet part of the running scene. Link it with MakeLive.
    Object& CreateDetachedObject(SharedString name);
    /// Puts a built tree into the running scene under parent: runs creation handlers of every component
    /// on an active object in tree order, then their enable handlers.
    void MakeLive(Object& root, Transform* parent);
    void MakeLive(std::span<Object* const> roots, Transform* parent);
    /// Builder support: links a detached child under a detached parent, keeping its local pose.
    void LinkDetached(Object& child, Object& parent);
    /// Builder support: makes room in a detached object for the components and children it will get.
    void ReserveDetached(Object& object, size_t components, size_t children);
    /// What one copy of a tree adds to the scene's lists.
    struct TreeCounts {
        size_t objects = 0;
        size_t components = 0;  // each waits for its first-frame handler once created
        size_t frame = 0, fixedStep = 0, afterFrame = 0;  // components with each per-frame hook
    };
    /// Builder support: makes room for `copies` more trees of these counts, each one a root under parent
    /// (null: the top level), so that a batch of copies grows no list while it is built. A list already
    /// large enough is left as it is; one that is not grows to at least twice its room, so that batches
    /// of one copy each still grow geometrically.
    void ReserveTrees(const TreeCounts& perTree, size_t copies, Transform* parent);

    /// Marks an object and its subtree for removal at the end of the frame.
    void Destroy(Object& object);

    const std::vector<Transform*>& rootTransforms() const { return _roots; }
    /// Root object by name, or null.
    Object* FindRoot(std::string_view name) const;
    /// Number of objects not yet removed.
    size_t objectCount() const { return _objects.size(); }

    int NextInstanceId() { return ++_lastInstanceId; }

    // Frame phases, called by the engine's frame loop in order.
    /// Runs pending before-first-frame handlers (including those of components created by them).
    void RunBeforeFirstFrame();
    void RunFixedStepHandlers();
    void RunFrameHandlers();
    void RunAfterFrameHandlers();
    /// Removes destroyed objects, running their destruction handlers; repeats while handlers destroy more.
    void FlushDestroyed();

    Routines& routines() { return _routines; }

    /// Called for every removed object after its destruction handlers ran, while it is still readable.
    int AddRemovalListener(std::function<void(Object&)> fn);
    void RemoveRemovalListener(int handle);

    /// Removes every object at once (scene unload), running destruction handlers.
    void Clear();

private:
    friend class Object;
    friend class Transform;
    friend class Component;

    void Reparent(Transform& child, Transform* newParent);
    void OnComponentAttached(Component& c);
    void ActivateTree(Object& o);
    void DeactivateTree(Object& o);
    void CreateComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RemoveSubtree(Object& o, std::vector<Transform*>& parentsToCompact);
    template <class Fn>
    void RunList(std::vector<Component*>& list, Fn&& fn);

    static inline int _lastInstanceId = 0;  // global, so ids stay unique across scene loads
    std::vector<std::unique_ptr<Object>> _objects;
    std::vector<Transform*> _roots;
    std::vector<Object*> _destroyQueue;

    std::vector<Component*> _frameList;
    std::vector<Component*> _fixedList;
    std::vector<Component*> _afterList;
    std::vector<Component*> _pendingStart;

    Routines _routines;
    int _nextListener = 1;
    std::vector<std::pair<int, std::function<void(Object&)>>> _removalListeners;
    bool _clearing = false;
};

}  // namespace engine
