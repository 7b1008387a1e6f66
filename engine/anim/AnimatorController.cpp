/*
 * Reads an animator controller's states and transitions from JSON and turns the names in them into
 * indices. Each Decode checks an entry and packs it into a list whose order its Apply relies on.
 * Once the fields are filled, OnLoaded rejects duplicate and unknown names with a FieldError and
 * resolves every transition, so running animators compare integers instead of strings. Those
 * indices hold only while the parameter and state lists keep their order.
 */
#include "engine/anim/AnimatorController.h"

#include <set>

namespace engine {
namespace {

std::string Text(const nlohmann::json& j, const char* key, const std::string& expected) {
    // The contains test must come first: indexing a const json object with a missing key is
    // undefined.
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
        throw FieldError(std::string("\"") + key + "\" must be a name, in " + expected);
    return j[key].get<std::string>();
}

void OnlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const std::string& expected) {
    if (!j.is_object()) throw FieldError("expected " + expected + ", got " + DescribeJson(j));
    for (auto& [k, v] : j.items()) {
        bool known = false;
        for (const char* key : keys) known = known || k == key;
        if (!known) throw FieldError("unknown key \"" + k + "\" in " + expected);
    }
}

}  // namespace

FieldValue FieldTraits<AnimatorState>::Decode(const nlohmann::json& j, DecodeContext&) {
    OnlyKeys(j, {"name", "clip"}, Expected());
    std::string name = Text(j, "name", Expected());
    // A missing clip falls back to the name, but a clip that is present and empty or not a string
    // is an error.
    std::string clip = j.contains("clip") ? Text(j, "clip", Expected()) : name;
    return {std::vector<FieldValue>{{name}, {clip}}};
}

void FieldTraits<AnimatorState>::Apply(AnimatorState& dst, const FieldValue& v, const ApplyContext&) {
    const auto& parts = std::get<std::vector<FieldValue>>(v.v);
    dst.name = std::get<std::string>(parts[0].v);
    dst.clip = std::get<std::string>(parts[1].v);
}

FieldValue FieldTraits<AnimatorTransition>::Decode(const nlohmann::json& j, DecodeContext&) {
    OnlyKeys(j, {"from", "to", "when"}, Expected());
    std::vector<FieldValue> when;
    if (j.contains("when") && j["when"].is_string()) {
        when.push_back({j["when"].get<std::string>()});
    } else if (j.contains("when") && j["when"].is_array()) {
        for (auto& c : j["when"]) {
            if (!c.is_string()) throw FieldError("\"when\" must list parameter names, got " + DescribeJson(c));
            when.push_back({c.get<std::string>()});
        }
    }
    // A missing "when", an empty list and a value of another type, such as 3, all end up here. A
    // transition without conditions would otherwise hold at every check.
    if (when.empty()) throw FieldError("a transition needs \"when\": a parameter name, \"!name\" or a list of them");
    return {std::vector<FieldValue>{{Text(j, "from", Expected())}, {Text(j, "to", Expected())}, {std::move(when)}}};
}

void FieldTraits<AnimatorTransition>::Apply(AnimatorTransition& dst, const FieldValue& v, const ApplyContext&) {
    const auto& parts = std::get<std::vector<FieldValue>>(v.v);
    dst.from = std::get<std::string>(parts[0].v);
    dst.to = std::get<std::string>(parts[1].v);
    // Apply replaces the list, so applying to an already filled transition doesn't add to its old
    // conditions.
    dst.when.clear();
    for (auto& w : std::get<std::vector<FieldValue>>(parts[2].v)) dst.when.push_back(std::get<std::string>(w.v));
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    for (size_t i = 0; i < bools.size(); ++i)
        if (bools[i] == name) return static_cast<int>(i);
    // Triggers are numbered after the bools: with two bools, the first trigger has index 2. KindOf
    // relies on this split.
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i] == name) return static_cast<int>(bools.size() + i);
    return -1;
}

int AnimatorController::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimatorController::OnLoaded() {
    if (bools.size() + triggers.size() > static_cast<size_t>(kMaxParameters))
        throw FieldError("more than " + std::to_string(kMaxParameters) + " parameters");
    std::set<std::string> names;
    // Both lists share one set because ParameterIndex searches the bools first, so a trigger with
    // a bool's name could never be found.
    for (auto* list : {&bools, &triggers})
        for (auto& n : *list)
            if (!names.insert(n).second) throw FieldError("parameter \"" + n + "\" is declared twice");
    std::set<std::string> stateNames;
    for (auto& s : states)
        if (!stateNames.insert(s.name).second) throw FieldError("state \"" + s.name + "\" is declared twice");

    _defaultState = states.empty() ? -1 : 0;
    if (!defaultState.empty()) {
        _defaultState = StateIndex(defaultState);
        if (_defaultState < 0) throw FieldError("defaultState: no state \"" + defaultState + "\"");
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        AnimatorTransition& t = transitions[i];
        std::string where = "transitions: item " + std::to_string(i) + ": ";
        // -1 stands for "any" here but also for a name StateIndex can't find, so the next check
        // looks at the text again to tell them apart. A state that is itself named "any" can't be
        // singled out as a source.
        t.fromState = t.from == "any" ? -1 : StateIndex(t.from);
        if (t.from != "any" && t.fromState < 0) throw FieldError(where + "no state \"" + t.from + "\"");
        t.toState = StateIndex(t.to);
        if (t.toState < 0) throw FieldError(where + "no state \"" + t.to + "\"");
        t.conditions.clear();
        for (const std::string& w : t.when) {
            // With IsInAir at index 0, "!IsInAir" becomes {0, false} and "IsInAir" becomes {0,
            // true}.
            bool negated = !w.empty() && w[0] == '!';
            std::string name = negated ? w.substr(1) : w;
            int p = ParameterIndex(name);
            if (p < 0) throw FieldError(where + "no parameter \"" + name + "\"");
            if (negated && KindOf(p) == Kind::Trigger) throw FieldError(where + "\"" + w + "\": a trigger can't be negated");
            t.conditions.push_back({p, !negated});
        }
    }
}

SWARM_REGISTER_TYPE(AnimatorController);

}  // namespace engine
