#pragma once
// A parsed object-tree file: a level, a piece, a scene. Parsing happens once; every instantiation builds
// a fresh tree from the parsed description and points its references at the new copies.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldValue.h"
#include "engine/core/Math.h"
#include "engine/core/SharedString.h"

namespace engine {

class Component;
class Object;
class Scene;
class Transform;
struct TypeInfo;
struct FieldInfo;

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<std::pair<const FieldInfo*, FieldValue>> values;
};

struct NodeDesc {
    std::string name;
    int parent = -1;  // index into the flattened node list; -1 for a root
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    int layer = 0;
    bool active = true;
    std::vector<ComponentDesc> components;
};

class Template : public Asset {
public:
    Template() = default;
    ~Template() override;
    /// Nodes in tree order (a parent always comes before its children).
    std::vector<NodeDesc> nodes;
    /// Indices of the root nodes: one for a template, any number for a scene file.
    std::vector<int> roots;
    /// Local ids of the file ("gun", and "gun.spawn" for ids inside nested templates) to node indices.
    std::map<std::string, int> ids;

    /// Builds a copy of the single-root template under parent at a world pose. Creation handlers of its
    /// active components run before this returns.
    Object& Instantiate(Scene& scene, Vec3 worldPosition, Quat worldRotation, Transform* parent = nullptr) const;
    /// Builds a copy keeping the template root's own local pose, under parent.
    Object& Instantiate(Scene& scene, Transform* parent = nullptr) const;
    /// A copy's world pose, for InstantiateMany.
    struct Pose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
    };
    /// Builds `count` copies of the single-root template under parent, one after another, exactly as
    /// `count` calls of Instantiate would: pose(k) is asked for copy k's world pose just before it is
    /// built, and made(k, root) runs once copy k's creation and enable handlers have run, before copy k+1
    /// is begun, so every handler, and every random draw the callbacks make, comes in the same order.
    /// Cost: per copy, Instantiate's less what it shares with the others: the plan is looked up and
    /// checked once, and the scene's object list, handler lists and parent's children are grown once for
    /// all the copies (Scene::ReserveTrees) instead of as they fill. Room the copies' own handlers need
    /// elsewhere (bodies, tweens) is the caller's to make, knowing what they do.
    void InstantiateMany(Scene& scene, size_t count, Transform* parent, const std::function<Pose(size_t)>& pose,
                         const std::function<void(size_t, Object&)>& made) const;
    /// Builds every root of the file at the scene's top level (scene loading).
    std::vector<Object*> InstantiateAll(Scene& scene) const;

private:
    // What every copy needs, worked out at the first instantiation: a prototype of each component that
    // can be copied, the field writes left to do in order, flat, and each node's number of children. The nodes must not change once the template was instantiated.
    struct ApplyStep {
        std::uint32_t node;
        std::uint32_t component;
        std::function<void(void*, const FieldValue&, const ApplyContext&)> apply;
        const FieldValue* value;
    };
    struct Plan {
        /// Every field write of a component built field by field, and only the reference writes of one
        /// copied from its prototype, in node and component order.
        std::vector<ApplyStep> steps;
        /// One per component of every node in order: its fields but the references already set, or null
        /// where the type cannot be copied.
        std::vector<std::unique_ptr<Component>> prototypes;
        std::vector<std::uint32_t> childCounts;
        std::vector<SharedString> names;  // one a node, shared by all its copies
        std::size_t components = 0, frameHooks = 0, fixedHooks = 0, afterHooks = 0;  // over all nodes
        std::string missingReference;  // the first required reference left unset, as a content error's text
    };
    const Plan& GetPlan() const;
    /// The content error's text for the first required reference of node left unset, or "".
    std::string MissingReference(size_t node) const;
    mutable std::unique_ptr<Plan> _plan;

    /// Writes the built copies of rootsToBuild to built (as many as rootsToBuild).
    void Build(Scene& scene, std::span<const int> rootsToBuild, Transform* parent, const Vec3* pos, const Quat* rot,
               Object** built) const;
};

}  // namespace engine
