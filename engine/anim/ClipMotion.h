#pragma once
// Plays an animator's clips as simple procedural motion on its object: a squashing hop and a waddle while
// running, a squashed lean while tucked, a spin while floating, and a pop as a new copy appears. The
// object is the look of a piece (a projectile's body and eyes), a child of the physics object, so moving
// or scaling it never moves a collider. Each clip is a data entry; a clip with no entry holds the rest pose.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/FieldChecks.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/SharedList.h"
#include "engine/core/SharedRecord.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator;

/// How the object moves while one clip plays:
/// { "clip": "Bob", "bob": 0.08, "bobRate": 3, "squash": 0, "waddle": 8, "spin": 0, "pitch": 0,
/// "scale": [1, 1, 1] }.
struct ClipMove {
    std::string clip;
    /// Height of each hop, in the parent's units, and hops per second.
    float bob = 0;
    float bobRate = 0;
    /// Squash and stretch with each hop, a share of the height: this much shorter (and wider) as it lands,
    /// this much taller at the top of the hop.
    float squash = 0;
    /// Roll to either side with each hop, degrees.
    float waddle = 0;
    /// Turn about the object's up axis, degrees per second.
    float spin = 0;
    /// Lean forward, degrees.
    float pitch = 0;
    /// The pose's squash and stretch.
    Vec3 scale{1};
};

template <>
struct FieldTraits<ClipMove> {
    static std::string Expected() { return "a clip's motion { \"clip\": name, \"bob\", \"bobRate\", \"waddle\", \"spin\", \"pitch\", \"scale\" }"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&);
    static void Apply(ClipMove& dst, const FieldValue& v, const ApplyContext&);
};

/// A clip motion's settings, as its data says: one record shared by the copies of a template until a
/// copy is edited (ClipMotion::EditSettings).
struct ClipMotionSettings {
    SharedList<ClipMove> clips;
    /// Seconds it takes to blend from one clip's pose to the next.
    float blendTime = 0.12f;
    /// A new copy pops in: it starts at popFrom of its rest size and grows, overshooting a little, to its
    /// rest size over popTime seconds. A popTime of 0 shows it at full size at once.
    float popTime = 0;
    float popFrom = 1;
};

class ClipMotion : public Component {
public:
    /// The settings, shared with the other copies of its template: a pointer read.
    const ClipMotionSettings& settings() const { return *_settings; }
    /// The settings to change, this motion's alone: the first edit of shared settings copies them.
    ClipMotionSettings& EditSettings() { return _settings.Edit(); }

    /// The animator on this object or the nearest one above it; null when there is none.
    Animator* animator() const { return _animator; }

    void OnCreate() override;
    void OnFrame() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        using S = ClipMotionSettings;
        t.Field("clips", &Edit<&S::clips>)
            .Field("blendTime", &Edit<&S::blendTime>)
            .Field("popTime", &Edit<&S::popTime>)
            .Check(checks::NotNegative)
            .Field("popFrom", &Edit<&S::popFrom>)
            .Check(checks::Positive);
    }

private:
    template <auto Member>
    static auto& Edit(ClipMotion& m) {
        return m.EditSettings().*Member;
    }

    SharedRecord<ClipMotionSettings> _settings;
    Animator* _animator = nullptr;
    float _age = 0;  // seconds since creation, for the pop
    // The clip entry for the animator's state (-1 none), looked up again only when the state changes.
    std::int16_t _state = -2;
    std::int16_t _move = -1;
    Vec3 _restPosition{0};
    Quat _restRotation{1, 0, 0, 0};
    Vec3 _restScale{1};
    // The clip settings blended so far; turns and hops run on their own clocks, and copies hop out of step.
    float _bob = 0, _bobRate = 0, _squash = 0, _waddle = 0, _pitch = 0;
    Vec3 _scale{1};
    float _hopPhase = 0, _spinAngle = 0;
    void Pose(float pop);
};

}  // namespace engine
