#pragma once
// Small reactions that make the game feel alive where the player looks, and change nothing of play:
// a label that pops when its text changes (the HUD count), a multiplier gate that flashes as
// projectiles pass, the end stack that pops at every arrival, and the gun's barrel that kicks back at
// every shot. Each runs a tween tagged with its own transform's instance id, and kills it when it is
// destroyed.
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"

class BulletDestinationTrigger;
class MainGun;

/// A punch-scale of one transform about its resting scale: a new punch cuts the running one short and
/// starts again from rest, so quick changes never leave the target swollen.
class ScalePop {
public:
    void Rest(engine::Transform& target) { _target = &target, _rest = target.localScale(); }
    /// Out to (1 + amount) times the resting scale and back, once, over duration seconds.
    void Pop(int id, float amount, float duration);

private:
    engine::Transform* _target = nullptr;
    engine::Vec3 _rest{1};
};

/// Pops its object whenever the label's text changes.
class LabelPop : public engine::Component {
public:
    void OnBeforeFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_label", &LabelPop::_label).Required().Field("_punch", &LabelPop::_punch).Field("_duration", &LabelPop::_duration);
    }

private:
    engine::Text* _label = nullptr;
    float _punch = 0.3f;      // share of the resting scale it swells by
    float _duration = 0.25f;  // seconds
    std::string _seen;
    ScalePop _pop;
};

/// On a multiplier gate: every projectile entering its trigger brightens the panel for a moment and
/// pops the label.
class GateFlash : public engine::Component {
public:
    void OnBeforeFirstFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnFrame() override;
    void OnDestroyed() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_panel", &GateFlash::_panel).Required()
            .Field("_label", &GateFlash::_label).Required()
            .Field("_flashColor", &GateFlash::_flashColor)
            .Field("_flashTime", &GateFlash::_flashTime)
            .Field("_punch", &GateFlash::_punch)
            .Field("_duration", &GateFlash::_duration);
    }

    /// How lit the panel is now: 1 right after an entry, down to 0 after the flash time.
    float flash() const { return _flashTime > 0 ? _flashLeft / _flashTime : 0; }

private:
    engine::MeshRenderer* _panel = nullptr;
    engine::Transform* _label = nullptr;
    engine::Color _flashColor{1, 1, 1, 0.7f};  // the panel's colour at the height of a flash
    float _flashTime = 0.25f;                  // seconds from full flash back to the authored colour
    float _punch = 0.25f;
    float _duration = 0.2f;
    engine::Color _baseColor;
    float _flashLeft = 0;
    ScalePop _pop;
};

/// On the end stack: at every arrival at the destination it sits on, the stack pops and a puff plays.
/// It watches the destination's count, so the stack's own reaction is left as it is.
class ArrivalPop : public engine::Component {
public:
    void OnBeforeFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_target", &ArrivalPop::_target).Required()
            .Field("_puff", &ArrivalPop::_puff).Optional()
            .Field("_punch", &ArrivalPop::_punch)
            .Field("_duration", &ArrivalPop::_duration);
    }

    /// Arrivals it has reacted to.
    int seen() const { return _seen; }
    const engine::Transform* target() const { return _target; }

private:
    engine::Transform* _target = nullptr;
    engine::ParticleSystem* _puff = nullptr;
    float _punch = 0.15f;
    float _duration = 0.2f;
    BulletDestinationTrigger* _destination = nullptr;  // the nearest one above it, if any
    int _seen = 0;
    ScalePop _pop;
};

/// On the player's gun: at every shot the barrel slides back along its own axis and returns, a short
/// punch that the camera and the spawn point never feel (the barrel is a look only).
class GunRecoil : public engine::Component {
public:
    void OnBeforeFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_gun", &GunRecoil::_gun).Required()
            .Field("_barrel", &GunRecoil::_barrel).Required()
            .Field("_kick", &GunRecoil::_kick)
            .Field("_duration", &GunRecoil::_duration);
    }

    /// The barrel's local position between shots.
    engine::Vec3 rest() const { return _rest; }
    /// Shots it has kicked for.
    int seen() const { return _seen; }

private:
    MainGun* _gun = nullptr;
    engine::Transform* _barrel = nullptr;
    float _kick = 0.2f;       // metres back along the barrel's axis
    float _duration = 0.1f;   // seconds, back and forth: under the quickest shot interval
    engine::Vec3 _rest{0};
    int _seen = 0;
};
