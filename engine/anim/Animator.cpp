/*
 * Holds one animator's parameter values as bits of a 64-bit word and walks the shared controller's
 * states as they change. A setter turns the name into a bit index through Parameter, writes the
 * bit and lets Evaluate take transitions before it returns. Until OnCreate enters a default state
 * the state is -1, so earlier sets only store their bits, which the first Evaluate then reads.
 */
#include "engine/anim/Animator.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {
// The accessors return references, so their empty answer needs a string that outlives the call.
const std::string kNone;

float Now() { return Engine::HasCurrent() ? Engine::Get().time().time : 0.0f; }
}  // namespace

int Animator::Parameter(std::string_view name, AnimatorController::Kind kind, const char* operation) const {
    int p = controller ? controller->ParameterIndex(name) : -1;
    // A null controller gives p = -1, and the short circuit then keeps KindOf from being reached.
    if (p < 0 || controller->KindOf(p) != kind) {
        Log::Warning("Animator on " + gameObject().name() + ": " + operation + "(\"" + std::string(name) + "\"): no " +
                     (kind == AnimatorController::Kind::Bool ? "bool" : "trigger") + " parameter of that name");
        return -1;
    }
    return p;
}

void Animator::SetBit(int p, bool on) {
    // The one must be 64 bits wide: p runs up to 63, and shifting a plain int that far is
    // undefined.
    if (on) _values |= std::uint64_t{1} << p;
    else _values &= ~(std::uint64_t{1} << p);
}

void Animator::SetBool(std::string_view name, bool value) {
    int p = Parameter(name, AnimatorController::Kind::Bool, "SetBool");
    if (p < 0 || Bit(p) == value) return;
    SetBit(p, value);
    Evaluate();
}

bool Animator::GetBool(std::string_view name) const {
    int p = Parameter(name, AnimatorController::Kind::Bool, "GetBool");
    return p >= 0 && Bit(p);
}

void Animator::SetTrigger(std::string_view name) {
    int p = Parameter(name, AnimatorController::Kind::Trigger, "SetTrigger");
    if (p < 0) return;
    SetBit(p, true);
    Evaluate();
}

void Animator::ResetTrigger(std::string_view name) {
    int p = Parameter(name, AnimatorController::Kind::Trigger, "ResetTrigger");
    // No Evaluate is needed, since the controller refuses negated triggers and so clearing one
    // can't make a transition hold.
    if (p >= 0) SetBit(p, false);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    int p = Parameter(name, AnimatorController::Kind::Trigger, "IsTriggerSet");
    return p >= 0 && Bit(p);
}

const std::string& Animator::currentState() const { return _state >= 0 ? controller->states[static_cast<size_t>(_state)].name : kNone; }

const std::string& Animator::currentClip() const { return _state >= 0 ? controller->states[static_cast<size_t>(_state)].clip : kNone; }

float Animator::stateTime() const { return _state >= 0 ? Now() - _enteredAt : 0.0f; }

void Animator::OnCreate() {
    if (!controller || controller->defaultStateIndex() < 0) return;
    Enter(controller->defaultStateIndex());
    Evaluate();
}

void Animator::Enter(int state) {
    _state = state;
    _enteredAt = Now();
}

void Animator::Evaluate() {
    if (_state < 0) return;
    // A transition never leads back into the state it leaves, and a chain of transitions is cut after
    // one step per state, so bools that hold on both sides of a cycle can't spin forever.
    for (size_t step = 0; step < controller->states.size(); ++step) {
        const AnimatorTransition* taken = nullptr;
        for (const AnimatorTransition& t : controller->transitions) {
            // Skipping the current state also covers "any" transitions: a trigger that leads only
            // to the state already entered stays set.
            if ((t.fromState >= 0 && t.fromState != _state) || t.toState == _state) continue;
            bool holds = true;
            for (const AnimatorCondition& c : t.conditions) holds = holds && Bit(c.parameter) == c.value;
            if (holds) {
                taken = &t;
                break;
            }
        }
        if (!taken) return;
        // Triggers are spent before the next step, so one set trigger can't drive two transitions
        // of a chain. Bools keep their value.
        for (const AnimatorCondition& c : taken->conditions)
            if (controller->KindOf(c.parameter) == AnimatorController::Kind::Trigger) SetBit(c.parameter, false);
        Enter(taken->toState);
    }
}

SWARM_REGISTER_TYPE(Animator);

}  // namespace engine

