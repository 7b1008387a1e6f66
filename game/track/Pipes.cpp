#include "game/track/Pipes.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Object.h"
#include "engine/tween/TweenPath.h"
#include "game/projectile/Projectile.h"

SWARM_REGISTER_TYPE(PipeGate);
SWARM_REGISTER_TYPE(PipeWithPath);
SWARM_REGISTER_TYPE(PipeCollider);
SWARM_REGISTER_TYPE(PipeTube);

void PipeGate::OnTriggerEnter(engine::Collider& other) {
    Projectile* projectile = other.gameObject().GetComponent<Projectile>();
    if (!projectile) return;
    if (projectile->_isInsidePipe) {
        // Arriving at the far end: the rest of its path still plays.
        projectile->_isInsidePipe = false;
        return;
    }
    projectile->_isInsidePipe = true;
    _points.clear();
    _pipeWithPath->_splinrComputer->GetWorldPoints(_points);
    _path.clear();
    for (const engine::Vec3& p : _points) _path.push_back(p);
    if (_isReversed) std::reverse(_path.begin(), _path.end());
    projectile->FollowPath(_path, _oppositeGate->transform().forward());
}

void PipeCollider::OnCollisionEnter(const engine::Collision& collision) {
    Projectile* projectile = collision.gameObject->GetComponent<Projectile>();
    if (!projectile || projectile->_isInsidePipe) return;
    projectile->Kill(true);
    projectile->PlayDestroyParticle();
}

void PipeTube::OnCreate() { Rebuild(); }

void PipeTube::Rebuild() {
    std::vector<engine::Vec3> points = _spline->WorldPoints();
    if (points.size() < 2) {
        _line->SetPositions(points);
        return;
    }
    // The same Catmull-Rom curve a path tween through these points follows.
    engine::TweenPath curve;
    curve.Build(points.front(), std::span<const engine::Vec3>(points).subspan(1), _piecesPerSegment);
    int n = std::max(1, _piecesPerSegment) * static_cast<int>(points.size() - 1);
    std::vector<engine::Vec3> line;
    line.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) line.push_back(curve.PointAt(static_cast<float>(i) / static_cast<float>(n)));
    _line->useWorldSpace = true;
    _line->SetPositions(std::move(line));
}
