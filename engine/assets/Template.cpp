#include "engine/assets/Template.h"

#include <cassert>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

std::vector<Object*> Template::Build(Scene& scene, const std::vector<int>& rootsToBuild, Transform* parent, const Vec3* pos,
                                     const Quat* rot) const {
    std::vector<Object*> objects(nodes.size(), nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NodeDesc& n = nodes[i];
        Object& o = scene.CreateDetachedObject(n.name);
        objects[i] = &o;
        o.transform.SetLocalPosition(n.position);
        o.transform.SetLocalRotation(n.rotation);
        o.transform.SetLocalScale(n.scale);
        o.SetLayer(n.layer);
        o.SetActive(n.active);
        if (n.parent >= 0) scene.LinkDetached(o, *objects[static_cast<size_t>(n.parent)]);
        for (const ComponentDesc& c : n.components) {
            Component* comp = o.AttachComponent(c.type->createComponent(), c.type->hooks, c.type);
            comp->SetEnabled(c.enabled);
        }
    }
    // References point into the new copy.
    ApplyContext ctx{&objects};
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& comps = objects[i]->components();
        for (size_t k = 0; k < nodes[i].components.size(); ++k)
            for (const auto& [field, value] : nodes[i].components[k].values) field->apply(comps[k].get(), value, ctx);
    }
    std::vector<Object*> built;
    for (int r : rootsToBuild) built.push_back(objects[static_cast<size_t>(r)]);
    if (pos && rot) {
        for (Object* r : built) {
            if (parent) {
                r->transform.SetLocalPosition(parent->InverseTransformPoint(*pos));
                r->transform.SetLocalRotation(glm::inverse(parent->rotation()) * *rot);
            } else {
                r->transform.SetLocalPosition(*pos);
                r->transform.SetLocalRotation(*rot);
            }
        }
    }
    scene.MakeLive(built, parent);
    return built;
}

Object& Template::Instantiate(Scene& scene, Vec3 worldPosition, Quat worldRotation, Transform* parent) const {
    assert(roots.size() == 1);
    return *Build(scene, roots, parent, &worldPosition, &worldRotation).front();
}

Object& Template::Instantiate(Scene& scene, Transform* parent) const {
    assert(roots.size() == 1);
    return *Build(scene, roots, parent, nullptr, nullptr).front();
}

std::vector<Object*> Template::InstantiateAll(Scene& scene) const { return Build(scene, roots, nullptr, nullptr, nullptr); }

}  // namespace engine
