/*
 * Trigger handlers look for a Projectile on whatever enters and hand it on to its own teleport or
 * jump method; other colliders are ignored. The pad also plays a short scale tween on its top with
 * each throw, tagged with an id taken from its transform so that the next hit can find it.
 */
#include "game/track/PortalsAndJumpers.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tweens.h"
#include "game/projectile/Projectile.h"

SWARM_REGISTER_TYPE(PortalGate);
SWARM_REGISTER_TYPE(JumperRamp);
SWARM_REGISTER_TYPE(SimpleJump);

void PortalGate::OnTriggerEnter(engine::Collider& other) {
    Projectile* projectile = other.gameObject().GetComponent<Projectile>();
    if (!projectile) return;
    projectile->TeleportTo(_oppositeGate->transform(), *_oppositeGate->_coll);
}

void Jumper::OnTriggerEnter(engine::Collider& other) {
    if (Projectile* projectile = other.gameObject().GetComponent<Projectile>()) JumpProjectile(*projectile);
}

void JumperRamp::JumpProjectile(Projectile& projectile) { projectile.JumpTo(*_jumpEnd, _jumpPower); }

void SimpleJump::OnBeforeFirstFrame() {
    _initialPos = _jumpTop->localPosition();
    _initialScale = _jumpTop->localScale();
}

void SimpleJump::JumpProjectile(Projectile& projectile) {
    auto& tweens = engine::Engine::Get().tweens();
    int id = transform().GetInstanceID();
    // A squash still running must stop before the reset below, or it would go on writing the top's
    // scale.
    tweens.Kill(id);
    // Restart from the rest pose, so pads hit in quick succession never drift.
    _jumpTop->SetLocalPosition(_initialPos);
    _jumpTop->SetLocalScale(_initialScale);
    // The second Yoyo loop returns to the scale the tween started from, so the reset has to come
    // first. Two loops of 0.1 s make one squash.
    tweens.LocalScale(*_jumpTop, engine::Vectors::One * 0.92f, 0.1f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(2, engine::LoopType::Yoyo)
        .SetId(id);
    projectile.JumpForward(*_jumpEnd, _jumpPower);
}
