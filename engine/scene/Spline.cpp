/*
 * Maps a spline's local control points to world space on each call, keeping no result.
 */
#include "engine/scene/Spline.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

// A negative index becomes a huge size_t, so at() throws for it too.
Vec3 Spline::WorldPoint(int index) const { return transform().TransformPoint(points.at(static_cast<size_t>(index))); }

void Spline::GetWorldPoints(std::vector<Vec3>& out) const {
    const Mat4& m = transform().localToWorldMatrix();
    out.reserve(out.size() + points.size());
    for (const Vec3& p : points) out.push_back(Vec3(m * Vec4(p, 1)));
}

SWARM_REGISTER_TYPE(Spline);

}  // namespace engine
