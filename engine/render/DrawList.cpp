#include "engine/render/DrawList.h"

#include <algorithm>
#include <unordered_map>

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

void CollectMeshes(Engine& engine, const ViewPoint& view, DrawList& out) {
    const Scene& running = engine.scene();
    std::unordered_map<std::uint64_t, size_t> opaque, transparent;
    std::vector<MeshBatch> seeThrough;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (&r->scene() != &running || !r->isActiveAndEnabled() || r->color.a <= 0) continue;
        const MeshData* mesh = r->Resolve();
        if (!mesh || mesh->indices.empty()) continue;
        const Mat4 model = r->ModelMatrix();
        if (mesh->coarse) {
            float size = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
            if (size < view.coarseBelow * glm::length(Vec3(model[3]) - view.position)) mesh = mesh->coarse;
        }
        bool clear = r->color.a < 1;
        auto& index = clear ? transparent : opaque;
        auto& list = clear ? seeThrough : out.batches;
        auto [it, added] = index.try_emplace(mesh->serial, list.size());
        if (added) list.push_back({mesh, clear, {}});
        list[it->second].instances.push_back({model, r->color});
        if (!r->castShadow) continue;
        Vec3 scale(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2])));
        Ray down{Vec3(model[3]), Vec3(0, -1, 0)};
        RaycastHit hit;
        if (!engine.physics().Raycast(down, kShadowReach, Layers::kDefaultRaycast, hit, QueryTriggers::Ignore)) continue;
        float height = std::max(hit.distance - mesh->halfHeight * scale.y, 0.0f);
        float fade = 1 - std::min(height / kShadowFadeHeight, 1.0f);
        if (fade <= 0) continue;
        out.shadows.push_back({hit.point + hit.normal * 0.01f, hit.normal,
                               0.55f * std::max(scale.x, scale.z) * (0.6f + 0.4f * fade), 0.32f * fade});
    }
    for (auto& b : seeThrough) out.batches.push_back(std::move(b));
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
        bool local = ps->simulationSpace == SimulationSpace::Local;
        const Mat4& toWorld = ps->transform().localToWorldMatrix();
        for (const Particle& p : ps->particles()) {
            Vec3 c = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
            Color color = ps->ColorOf(p);
            Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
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
    out.batches.clear();
    out.shadows.clear();
    out.lines.clear();
    out.particles.clear();
    CollectMeshes(engine, view, out);
    CollectLines(engine, out);
    CollectParticles(engine, view.right, view.up, out);
}

}  // namespace engine
