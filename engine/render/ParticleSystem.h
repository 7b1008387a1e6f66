#pragma once
// Particle effects, simulated without drawing: a renderer draws the live particles later, tests read
// whether an effect plays and how many particles live. Only effects that play or still have particles
// are simulated (ParticleSystems keeps that list), so the thousands of idle destroy effects that ride on
// projectiles cost nothing per frame.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/assets/FieldChecks.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/SharedList.h"
#include "engine/core/SharedRecord.h"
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

/// What an effect does, as its data says. Every copy of a template shares one record until a copy is
/// edited (ParticleSystem::EditSettings), so a swarm's idle destroy effects hold a pointer each.
struct ParticleSettings {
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
    /// start-to-end colour (white start and end colours show the palette as it is).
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
};

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    /// A template's copy (docs/architecture.md): the prototype's settings, shared, and no running state.
    ParticleSystem(const ParticleSystem& prototype);
    ~ParticleSystem() override;

    /// The effect's settings (shared with the other copies of its template). Costs a pointer read.
    const ParticleSettings& settings() const { return *_settings; }
    /// The settings to change, this effect's alone: the first edit of shared settings copies them (one
    /// allocation), and the copies they were shared with keep theirs. The reference is good until the
    /// next call.
    ParticleSettings& EditSettings() { return _settings.Edit(); }
    /// Whether another effect holds these very settings (not merely equal ones).
    bool SharesSettingsWith(const ParticleSystem& other) const { return _settings.SharesWith(other._settings); }

    /// Starts a cycle. While a cycle is emitting it does nothing; after one has ended (or been stopped)
    /// it starts a new one, keeping the particles still alive. Ignored on an inactive object. The first
    /// Play of an effect allocates its running state and room for its particles.
    void Play(bool withChildren = true);
    /// Stops emitting; the live particles play out, or vanish with clear.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every live particle; emission goes on.
    void Clear(bool withChildren = true);

    /// From Play until it is stopped, or until its cycle has ended and its last particle died.
    bool isPlaying() const { return _run && _run->playing; }
    /// Inside a cycle that still emits.
    bool isEmitting() const { return _run && _run->emitting; }
    /// Not playing and no particle alive.
    bool isStopped() const { return !_run || (!_run->playing && _run->particles.empty()); }
    int particleCount() const { return _run ? static_cast<int>(_run->particles.size()) : 0; }
    const std::vector<Particle>& particles() const;
    /// Seconds into the current cycle.
    float time() const { return _run ? _run->time : 0.0f; }
    /// The colour of a particle at its age.
    Color ColorOf(const Particle& p) const;

    /// Advances the effect by dt seconds: ages and moves particles, then emits. Called by ParticleSystems
    /// for effects that have played.
    void Simulate(float dt);

    void OnCreate() override;
    /// Switching the object off stops the effect and drops its particles.
    void OnDisabled() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        using S = ParticleSettings;
        t.Field("duration", &Edit<&S::duration>)
            .Field("looping", &Edit<&S::looping>)
            .Field("playOnCreate", &Edit<&S::playOnCreate>)
            .Field("startLifetime", &Edit<&S::startLifetime>)
            .Field("startSpeed", &Edit<&S::startSpeed>)
            .Field("startSize", &Edit<&S::startSize>)
            .Field("startColor", &Edit<&S::startColor>)
            .Field("endColor", &Edit<&S::endColor>)
            .Field("palette", &Edit<&S::palette>)
            .Enum("look", &Edit<&S::look>, {{"Soft", ParticleLook::Soft}, {"Confetti", ParticleLook::Confetti}})
            .Field("gravityModifier", &Edit<&S::gravityModifier>)
            .Field("maxParticles", &Edit<&S::maxParticles>)
            .Check(checks::ParticleCount)
            .Enum("simulationSpace", &Edit<&S::simulationSpace>,
                  {{"World", SimulationSpace::World}, {"Local", SimulationSpace::Local}})
            .Field("rateOverTime", &Edit<&S::rateOverTime>)
            .Field("bursts", &Edit<&S::bursts>)
            .Enum("shape", &Edit<&S::shape>,
                  {{"Sphere", ParticleShape::Sphere}, {"Hemisphere", ParticleShape::Hemisphere}, {"Cone", ParticleShape::Cone}})
            .Field("shapeAngle", &Edit<&S::shapeAngle>)
            .Field("shapeRadius", &Edit<&S::shapeRadius>)
            .Field("destroyObjectWhenFinished", &Edit<&S::destroyObjectWhenFinished>);
    }

private:
    friend class ParticleSystems;
    template <class Fn>
    void ForSelfAndChildren(bool withChildren, Fn&& fn);
    void Emit(int count);
    void EmitOver(float from, float to);
    float Pick(FloatRange r);
    void Register();
    template <auto Member>
    static auto& Edit(ParticleSystem& p) {
        return p.EditSettings().*Member;
    }

    // The minimal standard generator in 32 bits (std::minstd_rand's sequence, in half its room).
    using Random = std::linear_congruential_engine<std::uint32_t, 48271, 0, 2147483647>;
    /// What only a played effect needs; made at its first Play, so an effect that never plays (a
    /// flying projectile's) holds none.
    struct Run {
        std::vector<Particle> particles;
        ParticleSystems* registry = nullptr;  // set while simulated
        float time = 0;
        float rateCarry = 0;  // fractional particles owed by the rate
        Random rng;
        std::uint32_t registryIndex = 0;
        bool playing = false;
        bool emitting = false;
    };

    SharedRecord<ParticleSettings> _settings;
    std::unique_ptr<Run> _run;
};

}  // namespace engine
