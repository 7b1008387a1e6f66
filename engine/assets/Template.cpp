/*
 * Builds live object trees from a parsed template. The first instantiation works out a Plan:
 * prototypes with the plain fields already set, the writes left for each copy, and counts for
 * reserving room. The public Instantiate variants then go through Build, which creates the objects
 * detached from the scene, links them, attaches components, resolves references, poses the roots
 * and only then makes the tree live. A required reference left unset stops a build before any
 * object is created.
 */
#include "engine/assets/Template.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "engine/assets/ContentError.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/InlineVector.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// A fresh transform already holds the identity pose, so writing it again changes nothing; skipping it
// saves a normalise and three dirty marks per object. Compared bit for bit so that -0 is still written.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
const Vec3 kZero{0};
const Vec3 kOne{1};
const Quat kIdentity{1, 0, 0, 0};

// Whether a value points into the copy being built (so that only the copy can resolve it).
bool HoldsReference(const FieldValue& value) {
    // Lists are searched to any depth: one reference among ten plain items makes the whole list
    // wait for the copy.
    if (std::holds_alternative<RefValue>(value.v)) return true;
    if (const auto* items = std::get_if<std::vector<FieldValue>>(&value.v))
        for (const FieldValue& item : *items)
            if (HoldsReference(item)) return true;
    return false;
}

}  // namespace

// Defined here because Plan owns Component objects through unique_ptr, and the header only
// declares Component.
Template::~Template() = default;

// Makes the plan on first use and keeps it. The steps hold pointers to values inside nodes, so
// changing nodes afterwards could leave them dangling. _plan is set only once the plan is
// complete, so after an exception part way the next call starts afresh.
const Template::Plan& Template::GetPlan() const {
    if (_plan) return *_plan;
    auto plan = std::make_unique<Plan>();
    plan->childCounts.assign(nodes.size(), 0);
    const ApplyContext none{};
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NodeDesc& n = nodes[i];
        if (n.parent >= 0) ++plan->childCounts[static_cast<size_t>(n.parent)];
        plan->names.emplace_back(n.name);
        for (size_t k = 0; k < n.components.size(); ++k) {
            const ComponentDesc& c = n.components[k];
            // A copyable component's plain fields go into its prototype once; its references, and every
            // field of one that can't be copied, are written into each copy.
            std::unique_ptr<Component> prototype = c.type->copyComponent ? c.type->createComponent() : nullptr;
            ++plan->components;
            plan->frameHooks += (c.type->hooks & HookFrame) != 0;
            plan->fixedHooks += (c.type->hooks & HookFixedStep) != 0;
            plan->afterHooks += (c.type->hooks & HookAfterFrame) != 0;
            for (const auto& [field, value] : c.values) {
                // An empty context is enough here, since values that hold references go to the
                // steps instead.
                if (prototype && !HoldsReference(value)) field->apply(prototype.get(), value, none);
                else plan->steps.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(k), field->apply, &value});
            }
            plan->prototypes.push_back(std::move(prototype));
        }
        if (plan->missingReference.empty()) plan->missingReference = MissingReference(i);
    }
    _plan = std::move(plan);
    return *_plan;
}

// A value counts as set when it is a reference to a node, a non-null asset, or any other kind that
// isn't empty. The text reads like "file: Root/Arm: Type.field: a required reference is null", or
// "not given" when there is no value for the field at all.
std::string Template::MissingReference(size_t node) const {
    const NodeDesc& n = nodes[node];
    for (const ComponentDesc& c : n.components)
        for (const FieldInfo& f : c.type->fields) {
            if (f.need != FieldInfo::Need::Required) continue;
            const FieldValue* value = nullptr;
            for (const auto& [field, v] : c.values)
                if (field == &f) value = &v;
            bool set = false;
            if (value) {
                if (const auto* ref = std::get_if<RefValue>(&value->v)) set = ref->node >= 0;
                else if (const auto* asset = std::get_if<std::shared_ptr<const Asset>>(&value->v)) set = *asset != nullptr;
                else set = !std::holds_alternative<std::monostate>(value->v);
            }
            if (set) continue;
            std::string path = n.name;
            for (int p = n.parent; p >= 0; p = nodes[static_cast<size_t>(p)].parent) path = nodes[static_cast<size_t>(p)].name + "/" + path;
            return assetPath() + ": " + path + ": " + c.type->name + "." + f.name + ": a required reference is " +
                   (value ? "null" : "not given");
        }
    return "";
}

void Template::Build(Scene& scene, std::span<const int> rootsToBuild, Transform* parent, const Vec3* pos, const Quat* rot,
                     Object** built) const {
    // Per-copy bookkeeping lives on the stack: a gate burst builds thousands of copies in one handler.
    const Plan& plan = GetPlan();
    // Nothing of a copy is created while a reference its code relies on is unset.
    if (!plan.missingReference.empty()) throw ContentError(plan.missingReference);
    const size_t count = nodes.size();
    // A projectile is three objects; the inline room is cleared on every copy, so it is kept small.
    InlineVector<Object*, 8> objects(count, nullptr);
    // Advances in step with the loops below, which visit nodes and components in the same order as
    // GetPlan.
    size_t prototypeAt = 0;

    for (size_t i = 0; i < count; ++i) {
        const NodeDesc& n = nodes[i];
        Object& o = scene.CreateDetachedObject(plan.names[i]);
        objects[i] = &o;
        scene.ReserveDetached(o, n.components.size(), plan.childCounts[i]);
        if (!SameBits(n.position, kZero)) o.transform.SetLocalPosition(n.position);
        if (!SameBits(n.rotation, kIdentity)) o.transform.SetLocalRotation(n.rotation);
        if (!SameBits(n.scale, kOne)) o.transform.SetLocalScale(n.scale);
        o.SetLayer(n.layer);
        o.SetActive(n.active);
        // The parent's object exists already, because a parent comes before its children in nodes.
        if (n.parent >= 0) scene.LinkDetached(o, *objects[static_cast<size_t>(n.parent)]);
        for (const ComponentDesc& c : n.components) {
            const Component* prototype = plan.prototypes[prototypeAt++].get();
            // A copied component starts with its plain fields set; one from createComponent gets
            // all its values from the steps below.
            Component* comp = o.AttachComponent(prototype ? c.type->copyComponent(*prototype) : c.type->createComponent(), c.type->hooks, c.type);
            comp->SetEnabled(c.enabled);
        }
    }
    // References point into the new copy.
    const ApplyContext ctx{std::span<Object* const>(objects.data(), objects.size())};
    // Runs after the node loop because a reference may point to an object later in the tree.
    for (const ApplyStep& step : plan.steps)
        step.apply(objects[step.node]->components()[step.component].get(), *step.value, ctx);
    for (size_t r = 0; r < rootsToBuild.size(); ++r) built[r] = objects[static_cast<size_t>(rootsToBuild[r])];
    if (pos && rot) {
        for (size_t r = 0; r < rootsToBuild.size(); ++r) {
            Object* root = built[r];
            if (parent) {
                // The given pose is in world space, but the transform stores a local one. Under an
                // unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) becomes local (2, 0,
                // 0). The root's scale stays as the template has it.
                root->transform.SetLocalPosition(parent->InverseTransformPoint(*pos));
                root->transform.SetLocalRotation(glm::inverse(parent->rotation()) * *rot);
            } else {
                root->transform.SetLocalPosition(*pos);
                root->transform.SetLocalRotation(*rot);
            }
        }
    }
    // Comes last, so that handlers meet a tree whose links, references and root pose are in place.
    scene.MakeLive(std::span<Object* const>(built, rootsToBuild.size()), parent);
}

Object& Template::Instantiate(Scene& scene, Vec3 worldPosition, Quat worldRotation, Transform* parent) const {
    assert(roots.size() == 1);
    Object* root = nullptr;
    Build(scene, std::span<const int>(roots.data(), 1), parent, &worldPosition, &worldRotation, &root);
    return *root;
}

Object& Template::Instantiate(Scene& scene, Transform* parent) const {
    assert(roots.size() == 1);
    Object* root = nullptr;
    // Null pose pointers make Build keep the root's own local pose.
    Build(scene, std::span<const int>(roots.data(), 1), parent, nullptr, nullptr, &root);
    return *root;
}

void Template::InstantiateMany(Scene& scene, size_t count, Transform* parent, const std::function<Pose(size_t)>& pose,
                               const std::function<void(size_t, Object&)>& made) const {
    assert(roots.size() == 1);
    if (count == 0) return;
    const Plan& plan = GetPlan();
    // Checked before the scene reserves room or pose is called; Build then finds the plan already
    // made.
    if (!plan.missingReference.empty()) throw ContentError(plan.missingReference);
    scene.ReserveTrees({.objects = nodes.size(), .components = plan.components, .frame = plan.frameHooks,
                        .fixedStep = plan.fixedHooks, .afterFrame = plan.afterHooks},
                       count, parent);
    for (size_t k = 0; k < count; ++k) {
        const Pose at = pose(k);
        Object* root = nullptr;
        Build(scene, std::span<const int>(roots.data(), 1), parent, &at.position, &at.rotation, &root);
        made(k, *root);
    }
}

std::vector<Object*> Template::InstantiateAll(Scene& scene) const {
    // One slot per root, in the order of roots.
    std::vector<Object*> built(roots.size(), nullptr);
    Build(scene, roots, nullptr, nullptr, nullptr, built.data());
    return built;
}

}  // namespace engine
