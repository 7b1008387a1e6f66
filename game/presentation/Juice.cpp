/*
 * Four components watch a label, a trigger or a counter and answer with a short tween, a colour
 * fade or both. The resting state and the value already there are recorded before the first frame,
 * so only later changes cause a reaction. Tweens are keyed by the component's own transform id, so
 * two of these components on one object would cut each other's tweens short.
 */
#include "game/presentation/Juice.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tweens.h"
#include "game/firing/Gun.h"
#include "game/projectile/Projectile.h"
#include "game/targets/BulletDestinationTrigger.h"

SWARM_REGISTER_TYPE(LabelPop);
SWARM_REGISTER_TYPE(GateFlash);
SWARM_REGISTER_TYPE(ArrivalPop);
SWARM_REGISTER_TYPE(GunRecoil);

void ScalePop::Pop(int id, float amount, float duration) {
    auto& tweens = engine::Engine::Get().tweens();
    // Killing comes first, so the old tween cannot write over the restored scale. Punching from a
    // half-swollen scale would otherwise make quick pops add up.
    tweens.Kill(id);
    _target->SetLocalScale(_rest);
    // Two swings per second over the duration make one arch: out, and back to rest.
    int vibrato = std::max(1, static_cast<int>(1.0f / std::max(duration, 1e-3f) * 0.5f + 0.5f));
    tweens.PunchScale(*_target, _rest * amount, duration, vibrato, 0).SetEase(engine::Ease::OutQuad).SetId(id);
}

void LabelPop::OnBeforeFirstFrame() {
    _pop.Rest(transform());
    _seen = _label->text;
}

void LabelPop::OnFrame() {
    // Text is compared once a frame, so several changes within one frame give one pop.
    if (_label->text == _seen) return;
    _seen = _label->text;
    _pop.Pop(transform().GetInstanceID(), _punch, _duration);
}

void LabelPop::OnDestroyed() { engine::Engine::Get().tweens().Kill(transform().GetInstanceID()); }

void GateFlash::OnBeforeFirstFrame() {
    _baseColor = _panel->color;
    _pop.Rest(*_label);
}

void GateFlash::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().GetComponent<Projectile>()) return;
    // A new entry refills the timer instead of adding to it, so a stream of projectiles holds the
    // panel bright and the fade runs from the last one.
    _flashLeft = _flashTime;
    _panel->color = _flashColor;
    _pop.Pop(transform().GetInstanceID(), _punch, _duration);
}

void GateFlash::OnFrame() {
    if (_flashLeft <= 0) return;
    _flashLeft = std::max(0.0f, _flashLeft - engine::Engine::Get().time().deltaTime);
    float k = flash();
    float w = k;  // bright at once, fading back evenly
    const engine::Color &a = _baseColor, &b = _flashColor;
    // With a 0.25 s flash, 0.1 s after the entry leaves 0.15 s, so the weight is 0.6. At 0 the
    // blend gives back exactly the base colour, and later frames return early.
    _panel->color = {a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w, a.a + (b.a - a.a) * w};
}

void GateFlash::OnDestroyed() { engine::Engine::Get().tweens().Kill(transform().GetInstanceID()); }

void ArrivalPop::OnBeforeFirstFrame() {
    _pop.Rest(*_target);
    // The search starts at the parent, so a destination on this very object is not found.
    for (engine::Transform* t = transform().parent(); t && !_destination; t = t->parent())
        _destination = t->gameObject().GetComponent<BulletDestinationTrigger>();
    if (_destination) _seen = _destination->totalBulletsTriggered();
}

void ArrivalPop::OnFrame() {
    if (!_destination || _destination->totalBulletsTriggered() <= _seen) return;
    // Catching up to the whole count means that going from 5 to 8 within one frame gives one pop,
    // not three.
    _seen = _destination->totalBulletsTriggered();
    _pop.Pop(transform().GetInstanceID(), _punch, _duration);
    if (_puff) _puff->Play();
}

void ArrivalPop::OnDestroyed() { engine::Engine::Get().tweens().Kill(transform().GetInstanceID()); }

void GunRecoil::OnBeforeFirstFrame() {
    _rest = _barrel->localPosition();
    _seen = _gun->shots();
}

void GunRecoil::OnFrame() {
    if (_gun->shots() <= _seen) return;
    _seen = _gun->shots();
    auto& tweens = engine::Engine::Get().tweens();
    const int id = transform().GetInstanceID();
    tweens.Kill(id);
    // The yoyo returns to where it started, so starting from rest keeps rapid shots from leaving
    // the barrel displaced.
    _barrel->SetLocalPosition(_rest);
    // Back along the barrel's own axis (its forward in its parent) and home again: a yoyo of two halves.
    const engine::Vec3 back = _rest - _barrel->localRotation() * engine::Vectors::Forward * _kick;
    tweens.LocalPosition(*_barrel, back, _duration * 0.5f).SetEase(engine::Ease::OutQuad).SetLoops(2, engine::LoopType::Yoyo).SetId(id);
}

void GunRecoil::OnDestroyed() { engine::Engine::Get().tweens().Kill(transform().GetInstanceID()); }
