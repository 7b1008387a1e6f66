/*
 * Leads projectiles through a pipe and builds the pipe's line, gates and walls from its spline. At
 * run time the gates and walls share the projectile's _isInsidePipe flag: the entry gate sets it,
 * the walls spare a projectile that has it, and the far gate clears it. The tube and the walls are
 * sampled from the same kind of curve, so they line up.
 */
#include "game/track/Pipes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Object.h"
#include "engine/tween/TweenPath.h"
#include "game/projectile/Projectile.h"

SWARM_REGISTER_TYPE(PipeGate);
SWARM_REGISTER_TYPE(PipeWithPath);
SWARM_REGISTER_TYPE(PipeCollider);
SWARM_REGISTER_TYPE(PipeTube);
SWARM_REGISTER_TYPE(PipeShape);

void PipeGate::OnTriggerEnter(engine::Collider& other) {
    Projectile* projectile = other.gameObject().GetComponent<Projectile>();
    if (!projectile) return;
    if (projectile->_isInsidePipe) {
        // Arriving at the far end: the rest of its path still plays.
        projectile->_isInsidePipe = false;
        return;
    }
    // Set before the path starts, so that the walls and the far gate already see a traveller.
    projectile->_isInsidePipe = true;
    _points.clear();
    _pipeWithPath->_splinrComputer->GetWorldPoints(_points);
    _path.clear();
    for (const engine::Vec3& p : _points) _path.push_back(p);
    // The gate at the last control point needs the points backwards: A, B, C becomes C, B, A.
    if (_isReversed) std::reverse(_path.begin(), _path.end());
    projectile->FollowPath(_path, _oppositeGate->transform().forward());
}

void PipeCollider::OnCollisionEnter(const engine::Collision& collision) {
    Projectile* projectile = collision.gameObject->GetComponent<Projectile>();
    if (!projectile || projectile->_isInsidePipe) return;
    if (projectile->Kill(true)) projectile->PlayDestroyParticle();
}

void PipeTube::OnCreate() { Rebuild(); }

void PipeTube::Rebuild() {
    std::vector<engine::Vec3> points = _spline->WorldPoints();
    // One point or none makes no curve, so the line takes the points as they are.
    if (points.size() < 2) {
        _line->SetPositions(points);
        return;
    }
    // The same Catmull-Rom curve a path tween through these points follows.
    engine::TweenPath curve;
    curve.Build(points.front(), std::span<const engine::Vec3>(points).subspan(1), _piecesPerSegment);
    // Sampled by the curve's parameter, so every control point is a point of the line.
    int pieces = std::max(1, _piecesPerSegment);
    // 4 control points and 8 pieces give 3 * 8 = 24 steps and 25 points; i = 8 is parameter 1, the
    // second control point.
    int n = pieces * static_cast<int>(points.size() - 1);
    std::vector<engine::Vec3> line;
    line.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) line.push_back(curve.CurvePoint(static_cast<float>(i) / static_cast<float>(pieces)));
    _line->useWorldSpace = true;
    _line->SetPositions(std::move(line));
}

void PipeShape::OnCreate() {
    std::vector<engine::Vec3> points = _spline->WorldPoints();
    // Gates and walls then stay as the asset placed them.
    if (points.size() < 2) return;
    engine::TweenPath curve;
    curve.Build(points.front(), std::span<const engine::Vec3>(points).subspan(1), _piecesPerSegment);
    int pieces = std::max(1, _piecesPerSegment);
    int rings = pieces * static_cast<int>(points.size() - 1) + 1;
    float segments = static_cast<float>(points.size() - 1);
    // The cap keeps rounding from carrying the last ring past the end of the curve.
    auto at = [&](int ring) { return curve.CurvePoint(std::min(segments, static_cast<float>(ring) / static_cast<float>(pieces))); };
    auto tangent = [&](int ring) {
        // The direction between the neighbouring samples; at either end the index is held in
        // range, so the end ring itself serves as one of the two.
        engine::Vec3 a = at(std::max(0, ring - 1)), b = at(std::min(rings - 1, ring + 1));
        return glm::normalize(b - a);
    };

    // Gates at the ends, facing out of the pipe.
    _gate1->SetPositionAndRotation(points.front(), engine::LookRotation(-tangent(0)));
    _gate2->SetPositionAndRotation(points.back(), engine::LookRotation(tangent(rings - 1)));

    // A ring of _sides vertices around the curve at every sample, joined into quads facing the bore.
    int sides = std::max(3, _sides);
    auto mesh = std::make_shared<engine::Mesh>();
    engine::Transform& wallSpace = _walls->transform();
    for (int r = 0; r < rings; ++r) {
        engine::Vec3 c = at(r), t = tangent(r);
        // Where the curve runs almost straight up or down, the cross product with Up nearly
        // vanishes and cannot be normalised reliably, so a fixed axis is used.
        engine::Vec3 side = std::abs(t.y) > 0.99f ? engine::Vectors::Right : glm::normalize(glm::cross(engine::Vectors::Up, t));
        engine::Vec3 up = glm::cross(t, side);
        for (int k = 0; k < sides; ++k) {
            float a = 2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(sides);
            // The curve is in world space but mesh vertices are local to the walls' transform.
            mesh->vertices.push_back(wallSpace.InverseTransformPoint(c + _radius * (std::cos(a) * side + std::sin(a) * up)));
        }
    }
    // Stops one ring early because each ring is joined to the next; no caps are added, which
    // leaves both ends open.
    for (int r = 0; r + 1 < rings; ++r)
        for (int k = 0; k < sides; ++k) {
            // The remainder closes the ring: with 8 sides, r = 0 and k = 7 give a = 7, b = 0, c =
            // 15, d = 8. The vertex order sets which way the faces look, so keep it.
            int a = r * sides + k, b = r * sides + (k + 1) % sides, c = a + sides, d = b + sides;
            mesh->triangles.insert(mesh->triangles.end(), {a, b, d, a, d, c});
        }
    _walls->SetMesh(std::move(mesh));
}
