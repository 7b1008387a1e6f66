#pragma once
// The list of particle effects the engine simulates each frame (kept apart from ParticleSystem so the
// engine's header stays light).
#include <vector>

namespace engine {

class ParticleSystem;

/// The effects that need simulating this frame: those playing or with live particles. The engine steps
/// them once per frame after every handler had its chance to play, move or stop them.
class ParticleSystems {
public:
    ~ParticleSystems();
    /// Simulates every listed effect by dt; effects that have finished leave the list.
    void Step(float dt);
    const std::vector<ParticleSystem*>& live() const { return _live; }

private:
    friend class ParticleSystem;
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    std::vector<ParticleSystem*> _live;
};

}  // namespace engine
