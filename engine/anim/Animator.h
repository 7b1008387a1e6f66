#pragma once
// Runs an AnimatorController: named bool and trigger parameters drive transitions between states, whose
// clip a renderer plays. Transitions are checked when a parameter changes (and when the animator is
// created), not every frame, so thousands of idle animators cost nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator : public Component {
public:
    AssetRef<AnimatorController> controller;

    /// Unknown names are logged as warnings and change nothing.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// A trigger stays set until a transition that needs it is taken, or until it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    /// The current state's name; empty without a controller or before the animator was created.
    const std::string& currentState() const;
    const std::string& currentClip() const;
    /// The current state's index in the controller (-1 before creation): cheap to compare every frame.
    int currentStateIndex() const { return _state; }
    bool IsInState(std::string_view name) const { return currentState() == name; }
    /// Seconds of game time since the current state was entered (a renderer's clip time).
    float stateTime() const;

    /// Enters the default state, then takes any transition the parameters set so far allow.
    void OnCreate() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("controller", &Animator::controller).Required();
    }

private:
    int Parameter(std::string_view name, AnimatorController::Kind kind, const char* operation) const;
    bool Bit(int p) const { return (_values >> p) & 1u; }
    void SetBit(int p, bool on);
    void Evaluate();
    void Enter(int state);

    std::uint64_t _values = 0;
    int _state = -1;
    float _enteredAt = 0;
};

}  // namespace engine
