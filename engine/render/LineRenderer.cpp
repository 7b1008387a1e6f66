/*
 * Keeps a process-wide list of lines that OnCreate joins and the destructor leaves, each line
 * remembering its own slot so that leaving needs no search.
 */
#include "engine/render/LineRenderer.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

Vec3 LineRenderer::WorldPosition(int index) const {
    Vec3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

SWARM_REGISTER_TYPE(LineRenderer);

namespace {
std::vector<LineRenderer*>& Registry() {
    static std::vector<LineRenderer*> list;
    return list;
}
}  // namespace

const std::vector<LineRenderer*>& LineRenderer::All() { return Registry(); }

// Listed when created: the registry's prototype instance has no object.
void LineRenderer::OnCreate() {
    _index = Registry().size();
    Registry().push_back(this);
    _listed = true;
}

LineRenderer::~LineRenderer() {
    if (!_listed) return;
    auto& list = Registry();
    // The last line fills the gap: removing slot 1 of 4 moves slot 3 there, so its _index must
    // follow.
    list[_index] = list.back();
    list[_index]->_index = _index;
    list.pop_back();
}

}  // namespace engine
