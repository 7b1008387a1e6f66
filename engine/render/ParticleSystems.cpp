#include "engine/render/ParticleSystems.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"

namespace engine {

ParticleSystems::~ParticleSystems() {
    for (ParticleSystem* p : _live) p->_registry = nullptr;
}

void ParticleSystems::Add(ParticleSystem* p) {
    p->_registry = this;
    p->_registryIndex = _live.size();
    _live.push_back(p);
}

void ParticleSystems::Remove(ParticleSystem* p) {
    size_t i = p->_registryIndex;
    _live[i] = _live.back();
    _live[i]->_registryIndex = i;
    _live.pop_back();
    p->_registry = nullptr;
}

void ParticleSystems::Step(float dt) {
    // Finished effects are swapped out of the list, so the index only moves past the ones that stay.
    for (size_t i = 0; i < _live.size();) {
        ParticleSystem* p = _live[i];
        p->Simulate(dt);
        if (p->_emitting || !p->_particles.empty()) {
            ++i;
            continue;
        }
        p->_playing = false;
        Remove(p);
        if (p->destroyObjectWhenFinished && p->_hasPlayed) p->gameObject().Destroy();
    }
}

}  // namespace engine
