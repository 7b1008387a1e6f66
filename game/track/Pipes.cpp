#include "game/track/Pipes.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Object.h"
#include "game/projectile/Projectile.h"

SWARM_REGISTER_TYPE(PipeGate);
SWARM_REGISTER_TYPE(PipeWithPath);
SWARM_REGISTER_TYPE(PipeCollider);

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
