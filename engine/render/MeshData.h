#pragma once
// Triangle meshes as the renderer draws them: positions, per-vertex normals and indices. The built-in
// shapes are made here in code, so content names a shape instead of shipping model files.
//
// Winding: cross(b - a, c - a) of a triangle points out of the surface. Seen from outside in the
// left-handed view such a triangle runs clockwise, so the renderer culls with clockwise front faces.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Mesh;

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
    /// Half the height of the shape's bounds, for blob shadows under it.
    float halfHeight = 0.5f;
    /// The farthest vertex from the origin: the shape's bounding sphere, for culling.
    float boundingRadius = 0;
    /// Drawn from both sides (open or flat shapes).
    bool twoSided = false;
    /// A cheaper version for when the shape is small on screen (thousands of projectiles), or null.
    const MeshData* coarse = nullptr;
    /// Unique per built mesh (copies share it): the renderer's key for the mesh's GPU buffers.
    std::uint64_t serial = 0;
};

/// The built-in shapes, each centred on its object's origin:
/// box 1×1×1; wedge a 1×1×1 ramp rising towards +Z; cylinder radius 0.5, height 1 along Y;
/// sphere radius 0.5; capsule radius 0.5, height 2 along Y; ring (also "torus") radius 0.5 with a 0.1
/// thick rim lying in the XZ plane; quad 1×1 in the XY plane, seen from both sides; tube an open pipe of
/// radius 0.5, 1 long along Y, with walls 0.05 thick.
/// Null for an unknown name.
const MeshData* BuiltinMesh(std::string_view name);
/// The built-in shape names, for messages.
std::span<const std::string_view> BuiltinMeshNames();

/// A data-file mesh with flat normals (every triangle gets its own three vertices), drawn from both sides
/// since files may be wound either way.
MeshData FlatShaded(const Mesh& mesh);
/// A tube of this radius through the points (a pipe along a spline), in the points' space.
MeshData TubeAlong(std::span<const Vec3> points, float radius, int sides = 16);

}  // namespace engine
