#pragma once
// The state machine an Animator runs, as a data asset shared by every copy (a projectile template may
// be copied thousands of times; each copy keeps only its parameter bits and its current state).
//
//   { "type": "AnimatorController",
//     "bools": ["IsInAir", "IsFloating"], "triggers": ["Die"],
//     "states": [ { "name": "Run" }, { "name": "Air", "clip": "Tuck" }, { "name": "Dead", "clip": "Die" } ],
//     "transitions": [ { "from": "Run", "to": "Air", "when": "IsInAir" },
//                      { "from": "Air", "to": "Run", "when": "!IsInAir" },
//                      { "from": "any", "to": "Dead", "when": "Die" } ] }
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"

namespace engine {

struct AnimatorState {
    std::string name;
    /// The clip a renderer plays in this state; the state's name when not given.
    std::string clip;
};

struct AnimatorCondition {
    int parameter = -1;
    bool value = true;  // bools: the value wanted; triggers: always true (the trigger is set)
};

struct AnimatorTransition {
    // As written.
    std::string from;  // a state's name, or "any"
    std::string to;
    std::vector<std::string> when;  // "Bool", "!Bool" or "Trigger", all of which must hold
    // Resolved when the file has loaded.
    int fromState = -1;  // -1: any state
    int toState = -1;
    std::vector<AnimatorCondition> conditions;
};

template <>
struct FieldTraits<AnimatorState> {
    static std::string Expected() { return "a state { \"name\": ..., \"clip\": ... }"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&);
    static void Apply(AnimatorState& dst, const FieldValue& v, const ApplyContext&);
};

template <>
struct FieldTraits<AnimatorTransition> {
    static std::string Expected() { return "a transition { \"from\": ..., \"to\": ..., \"when\": ... }"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&);
    static void Apply(AnimatorTransition& dst, const FieldValue& v, const ApplyContext&);
};

class AnimatorController : public DataAsset {
public:
    /// Each copy keeps its parameters as bits of one word.
    static constexpr int kMaxParameters = 64;

    std::vector<std::string> bools;
    std::vector<std::string> triggers;
    std::vector<AnimatorState> states;
    /// The state a copy starts in; the first state when empty.
    std::string defaultState;
    /// Tried in order; the first whose conditions hold is taken.
    std::vector<AnimatorTransition> transitions;

    enum class Kind { Bool, Trigger };
    /// Index of a parameter (bools first, then triggers), or -1.
    int ParameterIndex(std::string_view name) const;
    Kind KindOf(int parameter) const { return parameter < static_cast<int>(bools.size()) ? Kind::Bool : Kind::Trigger; }
    int StateIndex(std::string_view name) const;
    int defaultStateIndex() const { return _defaultState; }

    void OnLoaded() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("bools", &AnimatorController::bools)
            .Field("triggers", &AnimatorController::triggers)
            .Field("states", &AnimatorController::states)
            .Field("defaultState", &AnimatorController::defaultState)
            .Field("transitions", &AnimatorController::transitions);
    }

private:
    int _defaultState = -1;
};

}  // namespace engine
