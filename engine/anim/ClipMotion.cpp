#include "engine/anim/ClipMotion.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

SWARM_REGISTER_TYPE(ClipMotion);

namespace {

constexpr float kPi = 3.14159265358979f;

float NumberOf(const nlohmann::json& j, const char* key) {
    if (!j[key].is_number() || !std::isfinite(j[key].get<float>()))
        throw FieldError(std::string("\"") + key + "\" of a clip's motion must be a number, got " + DescribeJson(j[key]));
    return j[key].get<float>();
}

// fmod(x, lap) for a lap above zero. A hop's phase and a spin's angle move less than a lap a frame, so one
// subtraction nearly always does it, and exactly (x - lap has no rounding for lap <= x < 2 lap); the
// browser's fmod is a loop in software, run twice a frame for every character of a swarm.
float WrapLap(float x, float lap) {
    if (x >= 0 && x < lap) return x;
    if (x >= lap && x < 2 * lap) return x - lap;
    return std::fmod(x, lap);
}

// EulerToQuat's turn (about up, then right, then forward) built from the half-angles directly: a sine
// and cosine per axis that is turned at all, and no axis to normalise. This runs for every character on
// every frame, so a swarm of thousands feels each call.
Quat Turn(float pitchDegrees, float spinDegrees, float rollDegrees) {
    auto half = [](float degrees, float& c, float& s) {
        if (degrees == 0) {
            c = 1, s = 0;
            return;
        }
        const float h = degrees * (kPi / 360.0f);
        c = std::cos(h), s = std::sin(h);
    };
    float cx, sx, cy, sy, cz, sz;
    half(pitchDegrees, cx, sx);
    half(spinDegrees, cy, sy);
    half(rollDegrees, cz, sz);
    // (cy + sy j)(cx + sx i), then times (cz + sz k).
    const float w = cy * cx, x = cy * sx, y = sy * cx, z = -sy * sx;
    return Quat(w * cz - z * sz, x * cz + y * sz, y * cz - x * sz, w * sz + z * cz);
}

}  // namespace

FieldValue FieldTraits<ClipMove>::Decode(const nlohmann::json& j, DecodeContext&) {
    if (!j.is_object() || !j.contains("clip") || !j["clip"].is_string())
        throw FieldError("expected " + Expected() + ", got " + DescribeJson(j));
    static const char* numbers[] = {"bob", "bobRate", "squash", "waddle", "spin", "pitch"};
    std::vector<FieldValue> parts{{j["clip"].get<std::string>()}};
    for (const char* key : numbers) parts.push_back({j.contains(key) ? NumberOf(j, key) : 0.0f});
    Vec3 scale(1);
    if (j.contains("scale")) {
        const auto& s = j["scale"];
        if (s.is_number()) scale = Vec3(s.get<float>());
        else if (s.is_array() && s.size() == 3 && s[0].is_number() && s[1].is_number() && s[2].is_number())
            scale = Vec3(s[0].get<float>(), s[1].get<float>(), s[2].get<float>());
        else throw FieldError("\"scale\" of a clip's motion must be a number or [x, y, z], got " + DescribeJson(s));
        if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z))
            throw FieldError("\"scale\" of a clip's motion must be finite, got " + DescribeJson(s));
    }
    parts.push_back({scale});
    for (auto& [k, v] : j.items()) {
        bool known = k == "clip" || k == "scale";
        for (const char* key : numbers) known = known || k == key;
        if (!known) throw FieldError("unknown key \"" + k + "\" in a clip's motion (it has clip, bob, bobRate, squash, waddle, spin, pitch, scale)");
    }
    return {parts};
}

void FieldTraits<ClipMove>::Apply(ClipMove& dst, const FieldValue& v, const ApplyContext&) {
    const auto& p = std::get<std::vector<FieldValue>>(v.v);
    dst.clip = std::get<std::string>(p[0].v);
    dst.bob = std::get<float>(p[1].v);
    dst.bobRate = std::get<float>(p[2].v);
    dst.squash = std::get<float>(p[3].v);
    dst.waddle = std::get<float>(p[4].v);
    dst.spin = std::get<float>(p[5].v);
    dst.pitch = std::get<float>(p[6].v);
    dst.scale = std::get<Vec3>(p[7].v);
}

void ClipMotion::OnCreate() {
    for (Transform* t = &transform(); t && !_animator; t = t->parent()) _animator = t->gameObject().GetComponent<Animator>();
    _restPosition = transform().localPosition();
    _restRotation = transform().localRotation();
    _restScale = transform().localScale();
    _hopPhase = std::fmod(static_cast<float>(GetInstanceID() % 97) * 0.137f, 2.0f);
    // Small from the first frame drawn, even one drawn before this object's first update.
    if (settings().popTime > 0) Pose(settings().popFrom);
}

void ClipMotion::OnFrame() {
    static const ClipMove rest;
    const ClipMotionSettings& s = settings();
    const SharedList<ClipMove>& clips = s.clips;
    int state = _animator ? _animator->currentStateIndex() : -1;
    if (state != _state) {
        _state = static_cast<std::int16_t>(state);
        _move = -1;
        if (_animator)
            for (size_t i = 0; i < clips.size(); ++i)
                if (clips[i].clip == _animator->currentClip()) _move = static_cast<std::int16_t>(i);
    }
    const ClipMove* move = _move >= 0 && static_cast<size_t>(_move) < clips.size() ? &clips[static_cast<size_t>(_move)] : &rest;
    float dt = Engine::Get().time().deltaTime;
    float blend = s.blendTime > 0 ? std::min(dt / s.blendTime, 1.0f) : 1.0f;
    // What blends is the clip's settings (heights, angles, rates), not the motion they make: a hop is
    // as high as its clip says however fast it is.
    _bob += (move->bob - _bob) * blend;
    _bobRate += (move->bobRate - _bobRate) * blend;
    _squash += (move->squash - _squash) * blend;
    _waddle += (move->waddle - _waddle) * blend;
    _pitch += (move->pitch - _pitch) * blend;
    _scale += (move->scale - _scale) * blend;
    _hopPhase = WrapLap(_hopPhase + _bobRate * dt, 2.0f);
    if (move->spin != 0) {
        _spinAngle = WrapLap(_spinAngle + move->spin * dt + 360.0f, 360.0f);
    } else {
        // Settle facing forward again, the short way round.
        float target = _spinAngle > 180 ? 360.0f : 0.0f;
        _spinAngle += (target - _spinAngle) * blend;
    }
    float pop = 1;
    if (_age < s.popTime) {
        _age += dt;
        float f = std::min(_age / s.popTime, 1.0f);
        pop = s.popFrom + (1 - s.popFrom) * Evaluate(Ease::OutBack, f);
    }
    Pose(pop);
}

void ClipMotion::Pose(float pop) {
    // Hops are |sin|: the body touches down twice per waddle, once on each foot.
    float wave = std::sin(kPi * _hopPhase);
    float hop = std::abs(wave);
    // Squashed as it lands (hop 0), stretched at the top of the hop; the sides give what the height takes.
    float stretch = _squash * (2 * hop - 1);
    Vec3 squash(1 - 0.5f * stretch, 1 + stretch, 1 - 0.5f * stretch);
    transform().SetLocalPose(_restPosition + Vec3(0, _bob * hop, 0),
                             _restRotation * Turn(_pitch, _spinAngle, _waddle * wave),
                             _restScale * _scale * squash * pop);
}

}  // namespace engine
