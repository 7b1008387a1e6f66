#pragma once
// What the renderer draws of the 3D world this frame, gathered without touching GL: mesh instances
// grouped by mesh (one instanced draw each), blob shadows, line ribbons and particle quads. Kept apart
// from the GL code so the grouping can be checked without a context.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshData.h"
#include "engine/render/ShadowReceivers.h"

namespace engine {

class Engine;

// Aligned to 16 bytes, so every instance in the GPU buffer starts on a 16-byte boundary (software GL
// fetches misaligned ones markedly slower). The model matrix goes without its constant bottom row: 80
// bytes an instance, not 96, to write, copy and upload.
struct alignas(16) MeshInstance {
    Affine model{1};
    Color color;
    float rim = 0;  // MeshRenderer::rim
};

/// Every visible renderer of one mesh: opaque ones and see-through ones (alpha below 1) apart, since
/// see-through ones draw after everything solid.
struct MeshBatch {
    const MeshData* mesh = nullptr;
    bool transparent = false;
    std::vector<MeshInstance> instances;
};

struct ShadowBlob {
    Vec3 position{0};  // on the surface below, lifted a hair
    Vec3 normal{0, 1, 0};
    float radius = 0.5f;
    float alpha = 0.3f;
};

/// A coloured vertex of a ribbon or particle quad in world space.
struct ColorVertex {
    Vec3 position{0};
    Vec2 uv{0};
    Color color;
};

struct DrawList {
    std::vector<MeshBatch> batches;  // opaque batches first, then see-through ones
    std::vector<ShadowBlob> shadows;
    /// Line ribbons in sorting order, two triangles per segment.
    std::vector<ColorVertex> lines;
    /// Camera-facing particle quads, two triangles each; uv spans the quad from 0 to 1.
    std::vector<ColorVertex> particles;
    /// Confetti flakes, two triangles each: drawn crisp and last, in front of the interface.
    std::vector<ColorVertex> confetti;

    size_t InstanceCount() const;

    /// Kept from frame to frame so that gathering thousands of instances allocates nothing: emptied
    /// instance lists, and the batch of each mesh this frame.
    std::vector<std::vector<MeshInstance>> spareInstances;
    std::unordered_map<std::uint64_t, size_t> opaqueIndex, clearIndex;
    std::vector<MeshBatch> seeThrough;
    /// What this frame's shadow rays are cast against, taken at the first ray of the frame.
    ShadowReceivers receivers;
};

/// The camera as the draw list needs it.
struct ViewPoint {
    Vec3 position{0};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    /// A round shape whose size is below this share of its distance draws its coarse version.
    float coarseBelow = 0.03f;
    /// When set (GL clip space, see Camera.h), meshes wholly outside the view are left out, and so are
    /// shadows that could not land inside it.
    std::optional<Mat4> viewProj;
};

/// Gathers what the running scene shows: enabled renderers on active objects of the engine's scene.
/// Blob shadows are cast straight down onto the nearest solid collider, as far as one can still show.
/// Particle quads face the camera; confetti flakes turn in it and tumble.
void CollectDrawList(Engine& engine, const ViewPoint& view, DrawList& out);

}  // namespace engine
