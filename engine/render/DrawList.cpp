#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/app/Engine.h"
#include "engine/physics/Layers.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

constexpr float kShadowReach = 30;    // metres below an object that a shadow still lands
constexpr float kShadowFadeHeight = 6;  // the shadow fades out over this height above the surface
// A shadow's ray is cast again once its caster has moved this far or this many frames have passed.
constexpr float kShadowRecastDistance = 0.2f;
constexpr long kShadowRecastFrames = 3;

// The six planes of a GL clip-space view, pointing inwards, each with a unit normal.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        Vec4 row[4];
        for (int r = 0; r < 4; ++r) row[r] = Vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
        for (int k = 0; k < 3; ++k) {
            planes[2 * k] = row[3] + row[k];
            planes[2 * k + 1] = row[3] - row[k];
        }
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool Outside(Vec3 centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
        return false;
    }
};


void CollectMeshes(Engine& engine, const ViewPoint& view, DrawList& out) {
    const Scene& running = engine.scene();
    std::optional<Frustum> frustum;
    if (view.viewProj) frustum.emplace(*view.viewProj);
    // Instance lists keep their room from the last frame; batches come in the order their mesh is first met.
    for (auto* list : {&out.batches, &out.seeThrough}) {
        for (MeshBatch& b : *list) {
            b.instances.clear();
            out.spareInstances.push_back(std::move(b.instances));
        }
        list->clear();
    }
    out.opaqueIndex.clear();
    out.clearIndex.clear();
    // Renderers of one projectile alternate between two or three meshes: remember the last batches met.
    struct Recent {
        const MeshData* mesh = nullptr;
        bool clear = false;
        MeshBatch* batch = nullptr;
    } recent[4];
    size_t nextRecent = 0;
    bool receiversTaken = false;
    auto batchFor = [&](const MeshData* mesh, bool clear) {
        for (const Recent& e : recent)
            if (e.mesh == mesh && e.clear == clear) return e.batch;
        auto& index = clear ? out.clearIndex : out.opaqueIndex;
        auto& list = clear ? out.seeThrough : out.batches;
        auto [it, added] = index.try_emplace(mesh->serial, list.size());
        if (added) {
            list.push_back({mesh, clear, {}});
            if (!out.spareInstances.empty()) {
                list.back().instances = std::move(out.spareInstances.back());
                out.spareInstances.pop_back();
            }
        }
        MeshBatch* batch = &list[it->second];
        // Pointers into a list stay good until it grows: forget them all when it does.
        if (added)
            for (Recent& e : recent) e = {};
        recent[nextRecent++ % std::size(recent)] = {mesh, clear, batch};
        return batch;
    };
    // One instance of mesh at model, unless it lies outside the view. A round shape's detail follows its
    // mean size: squash and stretch keep the mean, so a hopping body never flips between its two versions
    // from frame to frame. Returns the mesh drawn (or that would be) and the model's axis lengths.
    // Inlined at each of its three calls (the parts', a renderer's own shape): gathering takes about 4 %
    // less so (render_frame_bench).
    auto draw = [&](const MeshData* mesh, const Affine& model, Color color, float rim) __attribute__((always_inline)) {
        const Vec3 scale(glm::length(model[0]), glm::length(model[1]), glm::length(model[2]));
        const float size = (scale.x + scale.y + scale.z) / 3;
        if (mesh->coarse && size < view.coarseBelow * glm::length(model[3] - view.position)) mesh = mesh->coarse;
        // The axes' combined length bounds how far the matrix can stretch a point, shear and all.
        if (!frustum || !frustum->Outside(model[3], mesh->boundingRadius * glm::length(scale)))
            batchFor(mesh, color.a < 1)->instances.push_back({model, color, rim});
        return std::pair{mesh, scale};
    };
    const std::vector<MeshRenderer*>& renderers = MeshRenderer::All();
    for (size_t i = 0; i < renderers.size(); ++i) {
        // A swarm's renderers and objects are allocations of their own: fetch them a few ahead.
        constexpr size_t kAhead = 8;
        if (i + 2 * kAhead < renderers.size()) __builtin_prefetch(renderers[i + 2 * kAhead]);
        if (i + kAhead < renderers.size()) renderers[i + kAhead]->gameObject().Prefetch();
        if (i + kAhead / 2 < renderers.size())  // a world pose is made from the parent's
            if (const Transform* parent = renderers[i + kAhead / 2]->transform().parent()) parent->gameObject().Prefetch();
        MeshRenderer* r = renderers[i];
        if (&r->scene() != &running || !r->isActiveAndEnabled()) continue;
        if (!r->parts.empty()) {
            const Affine& world = r->transform().worldPose();
            for (const MeshPart& part : r->parts)
                if (part.mesh && part.color.a > 0 && !part.mesh->indices.empty()) draw(part.mesh, ComposePose(world, part.pose), part.color, 0);
        }
        if (r->color.a <= 0) continue;
        const MeshData* own = r->Resolve();
        if (!own || own->indices.empty()) continue;
        const Affine model = r->ModelPose();
        const auto [mesh, scale] = draw(own, model, r->color, r->rim);
        if (!r->castShadow) continue;
        // A shadow fades out within this drop, so one from off screen can't land on it (the ray itself
        // keeps its full reach: a shorter one moves hit points by a rounding step, and so pixels).
        const float fadeReach = std::min(kShadowReach, kShadowFadeHeight + mesh->halfHeight * scale.y);
        const float blobRadius = 0.55f * std::max(scale.x, scale.z);
        Ray down{model[3], Vec3(0, -1, 0)};
        if (frustum && frustum->Outside(down.GetPoint(fadeReach * 0.5f), fadeReach * 0.5f + blobRadius * 1.5f + 0.01f)) continue;
        // A ray per shadow per frame is most of the cost of a swarm: a shadow whose caster has moved only a
        // little since its last ray, a few frames ago, slides its last hit along the surface it found.
        MeshRenderer::ShadowCast& cast = r->_shadowCast;
        const long frameNow = engine.time().frameCount;
        const Vec3 moved = down.origin - cast.from;
        if (frameNow - cast.frame > kShadowRecastFrames || frameNow < cast.frame ||
            glm::dot(moved, moved) > kShadowRecastDistance * kShadowRecastDistance) {
            if (!receiversTaken) {
                out.receivers.Refresh(engine.physics(), Layers::kDefaultRaycast);
                receiversTaken = true;
            }
            RaycastHit hit;
            r->_shadowHit = out.receivers.CastDown(down.origin, kShadowReach, hit);
            cast.from = down.origin;
            cast.point = hit.point;
            cast.normal = hit.normal;
            cast.frame = static_cast<std::int32_t>(frameNow);
        }
        if (!r->_shadowHit) continue;
        const Vec3 slide = down.origin - cast.from;  // zero after a fresh ray
        Vec3 point = cast.point + Vec3(slide.x, 0, slide.z);
        if (cast.normal.y > 0.1f) point.y -= (cast.normal.x * slide.x + cast.normal.z * slide.z) / cast.normal.y;
        const float distance = down.origin.y - point.y;
        if (distance < 0) continue;
        float height = std::max(distance - mesh->halfHeight * scale.y, 0.0f);
        float fade = 1 - std::min(height / kShadowFadeHeight, 1.0f);
        if (fade <= 0) continue;
        out.shadows.push_back({point + cast.normal * 0.01f, cast.normal, blobRadius * (0.6f + 0.4f * fade), 0.32f * fade});
    }
    for (auto& b : out.seeThrough) out.batches.push_back(std::move(b));
    out.seeThrough.clear();
    // Batches with nothing in view draw nothing.
    std::erase_if(out.batches, [&](MeshBatch& b) {
        if (!b.instances.empty()) return false;
        out.spareInstances.push_back(std::move(b.instances));
        return true;
    });
}

void AddQuad(std::vector<ColorVertex>& out, const ColorVertex (&q)[4]) {
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(q[i]);
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void CollectLines(Engine& engine, DrawList& out) {
    std::vector<LineRenderer*> lines;
    const Scene& running = engine.scene();
    for (LineRenderer* l : LineRenderer::All())
        if (&l->scene() == &running && l->isActiveAndEnabled() && l->positionCount() >= 2 &&
            (l->startColor.a > 0 || l->endColor.a > 0))
            lines.push_back(l);
    std::stable_sort(lines.begin(), lines.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    for (LineRenderer* l : lines) {
        std::vector<Vec3> p;
        for (int i = 0; i < l->positionCount(); ++i) p.push_back(l->WorldPosition(i));
        if (l->loop) p.push_back(p.front());
        // The path lines lie on the track: ribbons widen across the line in the plane of the object's up.
        Vec3 up = l->transform().up();
        std::vector<float> along(p.size(), 0);
        for (size_t i = 1; i < p.size(); ++i) along[i] = along[i - 1] + glm::length(p[i] - p[i - 1]);
        float total = std::max(along.back(), 1e-6f);
        auto sideAt = [&](size_t i) {
            Vec3 t = (i + 1 < p.size() ? p[i + 1] : p[i]) - (i > 0 ? p[i - 1] : p[i]);
            Vec3 s = glm::cross(up, t);
            return glm::dot(s, s) > 1e-12f ? glm::normalize(s) : Vec3(1, 0, 0);
        };
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            float t0 = along[i] / total, t1 = along[i + 1] / total;
            float w0 = (l->startWidth + (l->endWidth - l->startWidth) * t0) * 0.5f;
            float w1 = (l->startWidth + (l->endWidth - l->startWidth) * t1) * 0.5f;
            Color c0 = Mix(l->startColor, l->endColor, t0), c1 = Mix(l->startColor, l->endColor, t1);
            Vec3 s0 = sideAt(i), s1 = sideAt(i + 1);
            ColorVertex q[4] = {{p[i] - s0 * w0, {0, 0}, c0}, {p[i] + s0 * w0, {1, 0}, c0},
                                {p[i + 1] + s1 * w1, {1, 1}, c1}, {p[i + 1] - s1 * w1, {0, 1}, c1}};
            AddQuad(out.lines, q);
        }
    }
}

void CollectParticles(Engine& engine, Vec3 right, Vec3 up, DrawList& out) {
    const Scene& running = engine.scene();
    for (ParticleSystem* ps : engine.particles().live()) {
        if (&ps->scene() != &running) continue;
        bool local = ps->settings().simulationSpace == SimulationSpace::Local;
        bool confetti = ps->settings().look == ParticleLook::Confetti;
        const Mat4& toWorld = ps->transform().localToWorldMatrix();
        for (const Particle& p : ps->particles()) {
            Vec3 c = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
            Color color = ps->ColorOf(p);
            Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            if (confetti) {
                // A flake turned by its phase, narrowing and widening as it tumbles (a few turns a second).
                float s = std::sin(p.phase), co = std::cos(p.phase);
                float tumble = 0.25f + 0.75f * std::abs(std::cos(p.age * 7.0f + p.phase));
                Vec3 r2 = (r * co + u * s) * tumble, u2 = (u * co - r * s) * 0.6f;
                ColorVertex q[4] = {{c - r2 - u2, {0, 0}, color}, {c + r2 - u2, {1, 0}, color},
                                    {c + r2 + u2, {1, 1}, color}, {c - r2 + u2, {0, 1}, color}};
                AddQuad(out.confetti, q);
                continue;
            }
            ColorVertex q[4] = {{c - r - u, {0, 0}, color}, {c + r - u, {1, 0}, color},
                                {c + r + u, {1, 1}, color}, {c - r + u, {0, 1}, color}};
            AddQuad(out.particles, q);
        }
    }
}

}  // namespace

size_t DrawList::InstanceCount() const {
    size_t n = 0;
    for (auto& b : batches) n += b.instances.size();
    return n;
}

void CollectDrawList(Engine& engine, const ViewPoint& view, DrawList& out) {
    out.shadows.clear();
    out.lines.clear();
    out.particles.clear();
    out.confetti.clear();
    CollectMeshes(engine, view, out);
    CollectLines(engine, out);
    CollectParticles(engine, view.right, view.up, out);
}

}  // namespace engine
