/*
 * Runs particle effects: decodes their range and burst settings, keeps each played effect's
 * running state, and moves, kills and emits its particles. Play creates the state in _run and
 * lists the effect with the engine's ParticleSystems, whose Step then calls Simulate once per
 * frame. Simulate ages and moves the live particles first, then walks through the emission cycle,
 * where EmitOver turns a span of time into counts and Emit turns counts into particles. Settings
 * are only read here, since copies of a template may share them; what changes during play lives in
 * _run, which is null until the first Play.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// A long frame may span several short cycles; more than this many in one step are dropped.
constexpr int kMaxCyclesPerStep = 16;

float Number(const nlohmann::json& j, const std::string& expected) { return FiniteFloat(j, expected); }

}  // namespace

FieldValue FieldTraits<FloatRange>::Decode(const nlohmann::json& j, DecodeContext&) {
    // One number fills both ends, so 5 becomes the range 5 to 5 and Pick gives exactly 5.
    if (j.is_number()) return {Vec2(Number(j, Expected()))};
    if (j.is_array() && j.size() == 2) return {Vec2(Number(j[0], Expected()), Number(j[1], Expected()))};
    throw FieldError("expected " + Expected() + ", got " + DescribeJson(j));
}

void FieldTraits<FloatRange>::Apply(FloatRange& dst, const FieldValue& v, const ApplyContext&) {
    Vec2 r = std::get<Vec2>(v.v);
    dst = {r.x, r.y};
}

FieldValue FieldTraits<ParticleBurst>::Decode(const nlohmann::json& j, DecodeContext&) {
    // The count must be written as an integer: 30 passes, 30.0 is refused.
    if (!j.is_object() || !j.contains("count") || !j["count"].is_number_integer())
        throw FieldError("expected " + Expected() + ", got " + DescribeJson(j));
    for (auto& [k, v] : j.items())
        if (k != "time" && k != "count") throw FieldError("unknown key \"" + k + "\" in a burst (it has \"time\" and \"count\")");
    float time = j.contains("time") ? Number(j["time"], Expected()) : 0.0f;
    int count = j["count"].get<int>();
    if (count < 0) throw FieldError("a burst's count can't be negative, got " + std::to_string(count));
    // Time first, then count: Apply reads them back by position.
    return {std::vector<FieldValue>{{time}, {count}}};
}

void FieldTraits<ParticleBurst>::Apply(ParticleBurst& dst, const FieldValue& v, const ApplyContext&) {
    const auto& parts = std::get<std::vector<FieldValue>>(v.v);
    dst.time = std::get<float>(parts[0].v);
    dst.count = std::get<int>(parts[1].v);
}

ParticleSystem::ParticleSystem(const ParticleSystem& prototype) : Component(prototype), _settings(prototype._settings) {}

// The list holds plain pointers, so a listed effect must leave it before it dies. If the list is
// destroyed first it nulls registry, and nothing is removed here.
ParticleSystem::~ParticleSystem() {
    if (_run && _run->registry) _run->registry->Remove(this);
}

const std::vector<Particle>& ParticleSystem::particles() const {
    static const std::vector<Particle> none;
    return _run ? _run->particles : none;
}

void ParticleSystem::OnCreate() {
    // Children play on their own creation, as their own flag says.
    if (settings().playOnCreate) Play(false);
}

// Keeps _run itself, so a later Play reuses the particles' memory and continues the random
// sequence.
void ParticleSystem::OnDisabled() {
    if (!_run) return;
    _run->playing = _run->emitting = false;
    _run->particles.clear();
    if (_run->registry) _run->registry->Remove(this);
}

// The effects reached may never have played, so fn must cope with a null _run.
template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    std::vector<ParticleSystem*> all;
    gameObject().GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all) fn(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (!p.isActiveAndEnabled() || p.isEmitting()) return;
        if (!p._run) {
            p._run = std::make_unique<Run>();
            p._run->rng.seed(static_cast<std::uint32_t>(p.GetInstanceID()));
            // The lower bound keeps a negative maxParticles from turning into a huge size_t; past
            // 64 particles the vector grows as needed.
            p._run->particles.reserve(static_cast<size_t>(std::clamp(p.settings().maxParticles, 0, 64)));
        }
        Run& run = *p._run;
        run.playing = run.emitting = true;
        run.time = 0;
        run.rateCarry = 0;
        p.Register();
    });
}

// The effect stays listed even when cleared: the next ParticleSystems::Step finds it finished,
// removes it and, if its settings say so, destroys its object.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(withChildren, [clear](ParticleSystem& p) {
        if (!p._run) return;
        p._run->playing = p._run->emitting = false;
        if (clear) p._run->particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p._run) p._run->particles.clear();
    });
}

void ParticleSystem::Register() {
    // An effect replayed while its old particles live is still listed; adding it again would have
    // it simulated twice per frame. Without an engine it plays only as far as someone calls
    // Simulate.
    if (_run->registry || !Engine::HasCurrent()) return;
    Engine::Get().particles().Add(this);
}

// Both ends can come up. Each call draws one number even when min equals max, so adding or
// reordering calls changes what every later particle looks like.
float ParticleSystem::Pick(FloatRange r) {
    float u = static_cast<float>(_run->rng() - Random::min()) / static_cast<float>(Random::max() - Random::min());
    return r.min + (r.max - r.min) * u;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const ParticleSettings& s = settings();
    const Color& startColor = s.startColor;
    const Color& endColor = s.endColor;
    const SharedList<Color>& palette = s.palette;
    // A lifetime of zero counts as fully aged, which avoids dividing by zero.
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    Color c{startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
            startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
    if (p.tint < palette.size()) {
        const Color& k = palette[p.tint];
        c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    }
    return c;
}

// Needs _run, because Pick draws from its generator.
void ParticleSystem::Emit(int count) {
    const ParticleSettings& s = settings();
    // With maxParticles 1000 and 990 alive, a burst of 30 emits 10; the other 20 are lost, not
    // owed.
    count = std::min(count, s.maxParticles - particleCount());
    if (count <= 0) return;
    const bool world = s.simulationSpace == SimulationSpace::World;
    const Vec3 origin = world ? transform().position() : Vec3(0);
    const Quat rotation = world ? transform().rotation() : Quat(1, 0, 0, 0);
    constexpr float kTwoPi = 6.28318530718f;
    for (int i = 0; i < count; ++i) {
        Vec3 dir, offset;
        if (s.shape == ParticleShape::Cone) {
            float cosMax = std::cos(glm::radians(std::clamp(s.shapeAngle, 0.0f, 180.0f)));
            // Picking the cosine evenly, not the angle, spreads directions evenly over the cone's
            // cap instead of crowding them at its axis. At 25 degrees it lies between about 0.906
            // and 1.
            float cosTheta = Pick({cosMax, 1});
            float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
            float phi = Pick({0, kTwoPi});
            dir = {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
            // The square root spreads starts evenly over the disc: a pick of 0.25 gives half the
            // radius, which encloses a quarter of the area.
            float r = s.shapeRadius * std::sqrt(Pick({0, 1}));
            float psi = Pick({0, kTwoPi});
            offset = {r * std::cos(psi), r * std::sin(psi), 0};
        } else {
            // An even z with an even turn around the axis covers the sphere evenly; the hemisphere
            // folds the lower half up.
            float z = Pick({-1, 1});
            float sz = std::sqrt(std::max(0.0f, 1 - z * z));
            float phi = Pick({0, kTwoPi});
            dir = {sz * std::cos(phi), sz * std::sin(phi), s.shape == ParticleShape::Hemisphere ? std::abs(z) : z};
            offset = dir * (s.shapeRadius * Pick({0, 1}));
        }
        Particle p;
        p.position = origin + rotation * offset;
        p.velocity = rotation * dir * Pick(s.startSpeed);
        p.lifetime = Pick(s.startLifetime);
        p.size = Pick(s.startSize);
        // Only effects that use them draw more numbers, so every other effect keeps its sequence.
        if (!s.palette.empty())
            p.tint = static_cast<std::uint16_t>(std::min(static_cast<size_t>(Pick({0, 1}) * static_cast<float>(s.palette.size())), s.palette.size() - 1));
        if (s.look == ParticleLook::Confetti) p.phase = Pick({0, kTwoPi});
        _run->particles.push_back(p);
    }
}
// The span includes from but not to, so a burst on the border of two steps fires once, and one
// timed at the cycle's very end doesn't fire. Bursts go before the rate and so get the free room
// first.
void ParticleSystem::EmitOver(float from, float to) {
    const ParticleSettings& s = settings();
    for (const ParticleBurst& b : s.bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
    Run& run = *_run;
    run.rateCarry += std::max(0.0f, s.rateOverTime) * (to - from);
    // Frame times summed in float fall a hair short of a cycle's length: don't lose its last particle.
    int n = static_cast<int>(run.rateCarry + 1e-3f);
    // At 10 per second, a 0.25 s step owes 2.5: two are emitted and 0.5 carries over, so the next
    // such step emits three.
    run.rateCarry -= static_cast<float>(n);
    Emit(n);
}

void ParticleSystem::Simulate(float dt) {
    if (!_run) return;
    const ParticleSettings& s = settings();
    Run& run = *_run;
    Vec3 gravity(0, -kGravity * s.gravityModifier, 0);
    // Local particles move in the effect's frame, so world down is turned into it.
    if (s.simulationSpace == SimulationSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
    std::vector<Particle>& particles = run.particles;
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is aged in this
            // step too. Particle order is not kept.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!run.emitting) return;
    // Newly emitted particles start at age 0: they move from the next step on.
    const float length = std::max(s.duration, 1e-3f);
    float remaining = dt;
    for (int cycle = 0; cycle < kMaxCyclesPerStep; ++cycle) {
        float end = run.time + remaining;
        if (end < length) {
            EmitOver(run.time, end);
            run.time = end;
            return;
        }
        EmitOver(run.time, length);
        // With a length of 1, time 0.9 and a step of 0.25, this cycle emits over 0.9 to 1 and the
        // next over 0 to 0.15.
        remaining = end - length;
        if (!s.looping) {
            run.time = length;
            // Only emission ends here; playing stays set until ParticleSystems::Step sees the last
            // particle gone.
            run.emitting = false;
            return;
        }
        run.time = 0;
        // A fraction left at a cycle's end is dropped: 2.5 per second over one second gives two
        // particles in every cycle.
        run.rateCarry = 0;
        if (remaining <= 0) return;
    }
}

SWARM_REGISTER_TYPE(ParticleSystem);

}  // namespace engine
