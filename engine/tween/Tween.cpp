/*
 * Plays one tween: chained setters store its settings, then each Advance moves the clock and
 * writes a value to the target transform. The first Advance to get past the delay calls Start,
 * which fixes the start values, the default easing and a duration derived from a speed; Apply
 * relies on all of these. The delay, From value, speed and resolution are therefore refused once
 * the tween has started. The switches in WriteStart, Start, Distance and Apply must agree on what
 * _start and _end mean for a kind.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// a + (b − a) · (k + p). Loop k is 0 except for incremental loops; those go through double so that a
// long-running loop keeps its precision.
Vec3 Along(Vec3 a, Vec3 b, int k, float p) {
    if (k == 0) return a + (b - a) * p;
    return Vec3(glm::dvec3(a) + glm::dvec3(b - a) * (static_cast<double>(k) + static_cast<double>(p)));
}
float Along(float a, float b, int k, float p) {
    if (k == 0) return a + (b - a) * p;
    // With a = 1, b = 3, k = 2 and p = 0.5 this gives 1 + 2 · 2.5 = 6.
    return static_cast<float>(a + static_cast<double>(b - a) * (static_cast<double>(k) + static_cast<double>(p)));
}

Vec3 Round(Vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// The punch's offset at progress p: halfSwings arches of sin, each smaller than the last by the same
// step, alternately towards +punch and towards −punch × elasticity, ending at rest.
Vec3 PunchOffset(Vec3 punch, float p, int vibrato, float elasticity, float duration) {
    // A vibrato of 10 over 0.3 s makes 6 half swings; at least one is kept, so the divisions below
    // are never by zero.
    int halfSwings = std::max(1, static_cast<int>(std::lround(2.0f * static_cast<float>(vibrato) * duration)));
    float phase = p * static_cast<float>(halfSwings);
    // Exactly zero at both ends and beyond them, so the punched scale comes back to its start
    // without a rounding residue.
    if (!(phase > 0) || phase >= static_cast<float>(halfSwings)) return Vec3(0);
    int k = static_cast<int>(phase);
    float arch = std::sin(std::numbers::pi_v<float> * (phase - static_cast<float>(k)));
    // For 6 half swings and p = 0.25, phase is 1.5: k = 1, the arch is at its peak and the
    // amplitude is 5/6, on the elastic side.
    float amplitude = 1.0f - static_cast<float>(k) / static_cast<float>(halfSwings);
    float side = k % 2 == 0 ? 1.0f : -elasticity;
    return punch * (amplitude * side * arch);
}

// Height of the hops at progress p: jumps parabolas of height 1, each from the ground back to it.
float Hop(float p, int jumps) {
    float x = p * static_cast<float>(jumps);
    if (!(x > 0) || x >= static_cast<float>(jumps)) return 0;
    float f = x - std::floor(x);
    return 4 * f * (1 - f);
}

// The turn from a to b raised to the power k (k whole turns of the same step).
Quat Power(Quat delta, int k) {
    // q and −q are the same orientation; taking the one with w ≥ 0 keeps the step's angle within
    // 180°.
    if (delta.w < 0) delta = -delta;
    float w = std::clamp(delta.w, -1.0f, 1.0f);
    double angle = 2.0 * std::acos(static_cast<double>(w));
    double s = std::sqrt(std::max(0.0, 1.0 - static_cast<double>(w) * w));
    // With no turn there is no axis, and the division below would be by almost zero.
    if (s < 1e-9) return Quat(1, 0, 0, 0);
    Vec3 axis = Vec3(delta.x, delta.y, delta.z) / static_cast<float>(s);
    // Whole turns are dropped while still in double, before narrowing: a 90° step with k = 5 is
    // 450°, which leaves 90°.
    double total = std::fmod(angle * k, 2 * std::numbers::pi);
    return glm::angleAxis(static_cast<float>(total), axis);
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    assert(!_started && "the delay of a started tween cannot change");
    if (!_started) _delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Negative counts all become -1, the one value for endless; 0 is raised to 1.
    _loops = loops < 0 ? -1 : std::max(1, loops);
    _loopType = type;
    return *this;
}

Tween& Tween::From(Vec3 start) {
    assert(_kind != Kind::PunchScale && _kind != Kind::Jump && _kind != Kind::Path);
    assert(!_started);
    if (_kind == Kind::PunchScale || _kind == Kind::Jump || _kind == Kind::Path || _started) return *this;
    // A height tween takes only y from the vector.
    if (_kind == Kind::LocalHeight) return From(start.y);
    _hasFrom = true;
    _start = start;
    WriteStart();
    return *this;
}

Tween& Tween::From(float start) {
    assert(_kind == Kind::LocalHeight && !_started);
    if (_kind != Kind::LocalHeight || _started) return *this;
    _hasFrom = true;
    // Heights live in the y of _start and _end; x and z are not read for this kind.
    _start = Vec3(0, start, 0);
    WriteStart();
    return *this;
}

Tween& Tween::SetSpeed(float unitsPerSecond) {
    assert(unitsPerSecond > 0 && !_started);
    // A _speed of 0 means the given duration stands, so a speed that is not positive is ignored.
    if (unitsPerSecond > 0 && !_started) _speed = unitsPerSecond;
    return *this;
}

Tween& Tween::SetSnapping(bool snap) {
    _snapping = snap;
    return *this;
}

Tween& Tween::SetId(int id) {
    // A Free tween may have a null _owner, so the state is checked before the owner is used.
    if (_state == State::Live || _state == State::Finished) _owner->AssignId(*this, id);
    return *this;
}

Tween& Tween::SetId(std::string_view id) {
    if (_state == State::Live || _state == State::Finished) _owner->AssignId(*this, id);
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    _onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
    _onKill = std::move(callback);
    return *this;
}

Tween& Tween::SetLookAhead(float fraction) {
    assert(_kind == Kind::Path);
    // 0 switches the turning off: Apply then leaves the rotation alone.
    _lookAhead = std::clamp(fraction, 0.0f, 1.0f);
    return *this;
}

Tween& Tween::SetResolution(int piecesPerSegment) {
    assert(_kind == Kind::Path && piecesPerSegment >= 1 && !_started);
    if (!_started) _resolution = std::max(1, piecesPerSegment);
    return *this;
}

void Tween::WriteStart() {
    Transform& t = *_target;
    switch (_kind) {
    case Kind::Position: t.SetPosition(_start); break;  // a start value is a jump there, not a move
    case Kind::LocalPosition: t.SetLocalPosition(_start); break;
    case Kind::LocalHeight: {
        Vec3 p = t.localPosition();
        p.y = _start.y;
        t.SetLocalPosition(p);
        break;
    }
    case Kind::LocalScale: t.SetLocalScale(_start); break;
    case Kind::LocalRotation: t.SetLocalEulerAngles(_start); break;
    case Kind::PunchScale:
    case Kind::Jump:
    case Kind::Path: break;
    }
}

// Runs once, from Advance. A start value given by From is kept; otherwise the target's present
// value is read here, after any delay.
void Tween::Start() {
    _started = true;
    Transform& t = *_target;
    if (_ease == Ease::Default)
        _ease = _kind == Kind::PunchScale || _kind == Kind::Jump || _kind == Kind::Path ? Ease::Linear : Ease::OutQuad;
    switch (_kind) {
    case Kind::Position:
    case Kind::Jump:
        if (!_hasFrom) _start = t.position();
        break;
    case Kind::LocalPosition:
        if (!_hasFrom) _start = t.localPosition();
        break;
    case Kind::LocalHeight:
        if (!_hasFrom) _start = Vec3(0, t.localPosition().y, 0);
        break;
    case Kind::LocalScale:
    case Kind::PunchScale:
        if (!_hasFrom) _start = t.localScale();
        break;
    case Kind::LocalRotation:
        if (!_hasFrom) _start = t.localEulerAngles();
        // Without From, the quaternion is taken straight from the target rather than through Euler
        // angles; _start still holds the angles for RotateMode::Full.
        _startRotation = _hasFrom ? EulerToQuat(_start) : t.localRotation();
        _endRotation = EulerToQuat(_end);
        break;
    case Kind::Path:
        _start = t.position();
        _path.Build(_start, _points, _resolution);
        break;
    }
    // Must come last, as Distance needs the start values and the built path: 6 units at speed 3
    // last 2 s. Punches are left out because their distance of 0 would end them at once.
    if (_speed > 0 && _kind != Kind::PunchScale) _duration = Distance() / _speed;
}

float Tween::Distance() const {
    switch (_kind) {
    case Kind::LocalHeight: return std::fabs(_end.y - _start.y);
    case Kind::LocalRotation: {
        if (_rotateMode == RotateMode::Full) return glm::length(_end - _start);
        // The absolute value treats q and −q as one orientation, and the clamp keeps rounding from
        // pushing acos out of its domain. Orientations 90° apart give a cosine of about 0.707, so
        // 2 · 45°.
        float cosHalf = std::clamp(std::fabs(glm::dot(_startRotation, _endRotation)), 0.0f, 1.0f);
        return glm::degrees(2.0f * std::acos(cosHalf));
    }
    case Kind::Path: return _path.length();
    case Kind::PunchScale: return 0;
    default: return glm::length(_end - _start);
    }
}

bool Tween::Advance(float step) {
    _elapsed += step;
    if (!_started) {
        if (_elapsed < _delay) return false;
        _elapsed -= _delay;  // what is left of this frame counts towards the first loop
        Start();
    }
    // Tested after Start, which may have set the duration, and before the loop below, which would
    // never end for an endless tween of zero length.
    if (_duration <= 0) {
        // Nothing to play: an endless tween sits at its end value, a finite one is done now.
        Apply(_loops < 0 ? 0 : _loops - 1, 1.0f);
        return _loops >= 0;
    }
    // One long step may cross several loops, but the last is never left: with 3 loops of 1 s and
    // 3.5 s elapsed, _loop stops at 2 with 1.5 s over, and the tween is done.
    while (_elapsed >= _duration && (_loops < 0 || _loop + 1 < _loops)) {
        _elapsed -= _duration;
        ++_loop;
    }
    bool done = _loops >= 0 && _elapsed >= _duration;
    Apply(_loop, done ? 1.0f : _elapsed / _duration);
    return done;
}

void Tween::WritePosition(Vec3 p) {
    if (_snapping) p = Round(p);
    if (_kind == Kind::LocalPosition) _target->MoveLocalPosition(p);
    else _target->MovePosition(p);
}

void Tween::Apply(int loop, float fraction) {
    bool backwards = _loopType == LoopType::Yoyo && loop % 2 == 1;
    // Time is mirrored before easing, not the eased result, so a backwards loop retraces the same
    // curve.
    float p = Evaluate(_ease, backwards ? 1.0f - fraction : fraction);
    int k = _loopType == LoopType::Incremental ? loop : 0;
    Transform& t = *_target;
    switch (_kind) {
    case Kind::Position:
    case Kind::LocalPosition: WritePosition(Along(_start, _end, k, p)); break;
    case Kind::LocalHeight: {
        Vec3 local = t.localPosition();
        local.y = Along(_start.y, _end.y, k, p);
        if (_snapping) local.y = std::round(local.y);
        t.MoveLocalPosition(local);
        break;
    }
    case Kind::LocalScale: t.SetLocalScale(Along(_start, _end, k, p)); break;
    case Kind::LocalRotation:
        if (_rotateMode == RotateMode::Full) {
            Vec3 e = Along(_start, _end, k, p);
            // Incremental angles keep growing, so they are wrapped before conversion: 90° a loop
            // already starts loop 4 at 360°.
            if (k != 0) e = {WrapAngle360(e.x), WrapAngle360(e.y), WrapAngle360(e.z)};
            t.SetLocalRotation(EulerToQuat(e));
        } else {
            Quat q = glm::slerp(_startRotation, _endRotation, p);
            // The k finished steps are applied on top of the current one, so loop k begins where
            // loop k − 1 ended.
            if (k != 0) q = Power(_endRotation * glm::inverse(_startRotation), k) * q;
            t.SetLocalRotation(q);
        }
        break;
    case Kind::PunchScale: t.SetLocalScale(_start + PunchOffset(_end, p, _jumps, _elasticity, _duration)); break;
    case Kind::Jump: {
        Vec3 p3 = Along(_start, _end, k, p);
        // The hop is added to the straight line before WritePosition, so snapping rounds the
        // height too.
        p3.y += _jumpPower * Hop(p, _jumps);
        WritePosition(p3);
        break;
    }
    case Kind::Path: {
        // Each incremental loop shifts the whole curve by its end-to-start offset: 5 units along x
        // become 10 in loop 2. The look direction needs no shift, being a difference of two
        // points.
        Vec3 offset = (_path.end() - _path.start()) * static_cast<float>(k);
        WritePosition(_path.PointAt(p) + offset);
        if (_lookAhead > 0) {
            // Look along the direction of travel; near an end, along the end's last stretch.
            float from = std::clamp(p, 0.0f, 1.0f);
            float to = from + (backwards ? -_lookAhead : _lookAhead);
            // At p = 0.95 with a look-ahead of 0.1, the stretch from 0.9 to 1 is used; the other
            // branch does the same for a backwards loop near 0.
            if (to > 1) {
                from = 1 - _lookAhead;
                to = 1;
            } else if (to < 0) {
                from = _lookAhead;
                to = 0;
            }
            Vec3 dir = _path.PointAt(to) - _path.PointAt(from);
            // Too short a direction gives no heading, so the last rotation stays.
            if (glm::length(dir) > 1e-6f) t.SetRotation(LookRotation(dir, Vectors::Up));
        }
        break;
    }
    }
}

}  // namespace engine
