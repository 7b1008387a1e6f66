#pragma once
// Portals come in pairs: a projectile entering one comes out at the other, in that portal's direction.
// Jumpers throw a projectile through the air: the ramp onto its landing marker, the bouncing pad straight
// ahead as far as its marker is, with a squash of the pad's top.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "game/track/Gate.h"

class Projectile;

class PortalGate : public Gate<PortalGate> {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        Gate<PortalGate>::Reflect(t);
        t.Field("_coll", &PortalGate::_coll).Required();
    }

    /// This portal's own trigger; a projectile sent here ignores it from then on.
    engine::Collider* _coll = nullptr;
};

class Jumper : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_jumpEnd", &Jumper::_jumpEnd).Required().Field("_jumpPower", &Jumper::_jumpPower);
    }

protected:
    Jumper() = default;
    virtual void JumpProjectile(Projectile& projectile) { (void)projectile; }

    engine::Transform* _jumpEnd = nullptr;
    float _jumpPower = 0;
};

class JumperRamp : public Jumper {
protected:
    void JumpProjectile(Projectile& projectile) override;
};

class SimpleJump : public Jumper {
public:
    void OnBeforeFirstFrame() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        Jumper::Reflect(t);
        t.Field("_jumpTop", &SimpleJump::_jumpTop).Required()
            .Field("_initialPos", &SimpleJump::_initialPos)
            .Field("_initialScale", &SimpleJump::_initialScale);
    }

protected:
    void JumpProjectile(Projectile& projectile) override;

private:
    engine::Transform* _jumpTop = nullptr;
    /// The top's rest pose, captured before the first frame; every squash starts from it.
    engine::Vec3 _initialPos{0};
    engine::Vec3 _initialScale{1};
};
