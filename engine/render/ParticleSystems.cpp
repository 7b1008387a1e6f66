#include "engine/render/ParticleSystems.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"

namespace engine {

ParticleSystems::~ParticleSystems() {
    for (ParticleSystem* p : _live) p->_run->registry = nullptr;
}

void ParticleSystems::Add(ParticleSystem* p) {
    p->_run->registry = this;
    p->_run->registryIndex = static_cast<std::uint32_t>(_live.size());
    _live.push_back(p);
}

void ParticleSystems::Remove(ParticleSystem* p) {
    std::uint32_t i = p->_run->registryIndex;
    _live[i] = _live.back();
    _live[i]->_run->registryIndex = i;
    _live.pop_back();
    p->_run->registry = nullptr;
}

void ParticleSystems::Step(float dt) {
    // Finished effects are swapped out of the list, so the index only moves past the ones that stay.
    for (size_t i = 0; i < _live.size();) {
        ParticleSystem* p = _live[i];
        p->Simulate(dt);
        // Listed effects have played, so each has its running state.
        ParticleSystem::Run& run = *p->_run;
        if (run.emitting || !run.particles.empty()) {
            ++i;
            continue;
        }
        run.playing = false;
        Remove(p);
        if (p->settings().destroyObjectWhenFinished) p->gameObject().Destroy();
    }
}

}  // namespace engine
