#pragma once
// Particle effects, simulated without drawing: a renderer draws the live particles later, tests read
// whether an effect plays and how many particles live. Only effects that play or still have particles
// are simulated (ParticleSystems keeps that list), so the thousands of idle destroy effects that ride on
// projectiles cost nothing per frame.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/assets/FieldChecks.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/SharedList.h"
#include "engine/render/ParticleSystems.h"

namespace engine {


/// A value picked uniformly between min and max for each particle; written as a number or [min, max].
struct FloatRange {
    float min = 0;
    float max = 0;
};

template <>
struct FieldTraits<FloatRange> {
    static std::string Expected() { return "a number or [min, max]"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&);
    static void Apply(FloatRange& dst, const FieldValue& v, const ApplyContext&);
};

/// A number of particles emitted at once, at a time into each cycle: { "time": 0, "count": 30 }.
struct ParticleBurst {
    float time = 0;
    int count = 0;
};

template <>
struct FieldTraits<ParticleBurst> {
    static std::string Expected() { return "a burst { \"time\": seconds, \"count\": n }"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&);
    static void Apply(ParticleBurst& dst, const FieldValue& v, const ApplyContext&);
};

struct Particle {
    Vec3 position{0};  // in world space, or in the effect's local space (simulationSpace Local)
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
    /// Confetti: the flake's turn in the view and the start of its tumble, in radians.
    float phase = 0;
    /// Index into the palette, when the effect has one.
    std::uint16_t tint = 0;
};

enum class ParticleShape : std::uint8_t { Sphere, Hemisphere, Cone };
/// Soft: round dots that fade at their edge, drawn among the 3D world. Confetti: crisp flakes that turn
/// and tumble, drawn in front of everything, the interface included (a celebration over a result card).
enum class ParticleLook : std::uint8_t { Soft, Confetti };
enum class SimulationSpace : std::uint8_t { World, Local };

class ParticleSystem : public Component {
public:
    // One cycle of emission.
    /// Length of one cycle, in seconds.
    float duration = 1;
    bool looping = false;
    /// Starts playing when it is created.
    bool playOnCreate = true;

    // Each particle's start.
    FloatRange startLifetime{1, 1};
    FloatRange startSpeed{5, 5};
    FloatRange startSize{1, 1};
    /// The colour a particle is born with and the one it fades to at the end of its life.
    Color startColor;
    Color endColor;
    /// When not empty, each particle is born with one of these colours, picked at random, which tints the
    /// start-to-end colour (white start and end colours show the palette as it is). Shared by the copies
    /// of a template: change it through palette.Edit().
    SharedList<Color> palette;
    ParticleLook look = ParticleLook::Soft;
    /// Multiple of the world's gravity (9.81 m/s² down) that pulls on particles.
    float gravityModifier = 0;
    int maxParticles = 1000;
    /// World: emitted particles stay where they were when the effect moves on. Local: they move with it.
    SimulationSpace simulationSpace = SimulationSpace::World;

    // Emission.
    /// Particles per second while a cycle runs.
    float rateOverTime = 10;
    /// Shared by the copies of a template, as the palette is.
    SharedList<ParticleBurst> bursts;

    // Shape, in the effect's local frame.
    /// Sphere: every direction; Hemisphere: the +Z half; Cone: within shapeAngle of +Z.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;
    /// Particles start this far out at most (from the centre, or across the cone's base).
    float shapeRadius = 0;

    /// Destroys its object once it has played and its last particle has died (a detached destroy effect
    /// cleans up after itself).
    bool destroyObjectWhenFinished = false;

    /// Starts a cycle. While a cycle is emitting it does nothing; after one has ended (or been stopped)
    /// it starts a new one, keeping the particles still alive. Ignored on an inactive object.
    void Play(bool withChildren = true);
    /// Stops emitting; the live particles play out, or vanish with clear.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every live particle; emission goes on.
    void Clear(bool withChildren = true);

    /// From Play until it is stopped, or until its cycle has ended and its last particle died.
    bool isPlaying() const { return _playing; }
    /// Inside a cycle that still emits.
    bool isEmitting() const { return _emitting; }
    /// Not playing and no particle alive.
    bool isStopped() const { return !_playing && _particles.empty(); }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    /// Seconds into the current cycle.
    float time() const { return _time; }
    /// The colour of a particle at its age.
    Color ColorOf(const Particle& p) const;

    /// Advances the effect by dt seconds: ages and moves particles, then emits. Called by ParticleSystems.
    void Simulate(float dt);

    ~ParticleSystem() override;
    void OnCreate() override;
    /// Switching the object off stops the effect and drops its particles.
    void OnDisabled() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("duration", &ParticleSystem::duration)
            .Field("looping", &ParticleSystem::looping)
            .Field("playOnCreate", &ParticleSystem::playOnCreate)
            .Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("startSize", &ParticleSystem::startSize)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("endColor", &ParticleSystem::endColor)
            .Field("palette", &ParticleSystem::palette)
            .Enum("look", &ParticleSystem::look, {{"Soft", ParticleLook::Soft}, {"Confetti", ParticleLook::Confetti}})
            .Field("gravityModifier", &ParticleSystem::gravityModifier)
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .Check(checks::ParticleCount)
            .Enum("simulationSpace", &ParticleSystem::simulationSpace,
                  {{"World", SimulationSpace::World}, {"Local", SimulationSpace::Local}})
            .Field("rateOverTime", &ParticleSystem::rateOverTime)
            .Field("bursts", &ParticleSystem::bursts)
            .Enum("shape", &ParticleSystem::shape,
                  {{"Sphere", ParticleShape::Sphere}, {"Hemisphere", ParticleShape::Hemisphere}, {"Cone", ParticleShape::Cone}})
            .Field("shapeAngle", &ParticleSystem::shapeAngle)
            .Field("shapeRadius", &ParticleSystem::shapeRadius)
            .Field("destroyObjectWhenFinished", &ParticleSystem::destroyObjectWhenFinished);
    }

private:
    friend class ParticleSystems;
    template <class Fn>
    void ForSelfAndChildren(bool withChildren, Fn&& fn);
    void Emit(int count);
    void EmitOver(float from, float to);
    float Pick(FloatRange r);
    void Register();

    // The small fields sit together: a swarm's projectiles each carry an effect that has not played.
    bool _playing = false;
    bool _emitting = false;
    bool _hasPlayed = false;
    std::vector<Particle> _particles;      // room taken at the first Play
    ParticleSystems* _registry = nullptr;  // set while simulated
    float _time = 0;
    float _rateCarry = 0;  // fractional particles owed by the rate
    // The minimal standard generator in 32 bits (std::minstd_rand's sequence, in half its room).
    using Random = std::linear_congruential_engine<std::uint32_t, 48271, 0, 2147483647>;
    Random _rng;
    std::uint32_t _registryIndex = 0;
};

}  // namespace engine
