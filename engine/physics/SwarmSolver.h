#pragma once
// The swarm's own step. Dynamic spheres that cannot turn, on layers that ignore themselves, are stepped
// here in structure-of-arrays against the level (LevelGeometry) and never against each other: gravity,
// drag and frozen axes, contacts with the level's friction and bounciness, a swept move against solid
// level colliders for continuous bodies, and the touches of each step for the world's events.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Layers.h"
#include "engine/physics/LevelGeometry.h"
#include "engine/physics/PairKeySet.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

/// A contact of a pair that began touching: the normal points from the level collider towards the sphere.
struct SwarmContact {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    float separation = 0;
};

/// A pair that began touching in the step: the sphere's collider, the other collider, and its contacts
/// (none for a trigger found by a tween-driven sweep).
struct SwarmEntry {
    Collider* self = nullptr;
    Collider* other = nullptr;
    std::uint32_t contactStart = 0;
    std::uint32_t contactCount = 0;
};

class SwarmSolver {
public:
    // Per-body flags.
    static constexpr std::uint8_t kGravity = 1, kContinuous = 2, kTrigger = 4, kDriven = 8, kTurns = 16, kShaped = 32;
    // A pair counts as touching below 1 mm (as for the rest of physics).
    static constexpr float kTouch = 1e-3f;
    // Contacts are kept up to this gap, so a body closing in is slowed to meet the surface, not cross it.
    static constexpr float kMargin = 0.02f;

    // Motion::turn of a body that cannot turn.
    static constexpr std::uint32_t kNoTurn = 0xFFFFFFFFu;

    // What every step reads of a body, side by side.
    struct Motion {
        float drag = 0;
        float friction = 0.5f;
        float bounciness = 0;
        std::uint32_t touchStart = 0;  // the last step's touches, in the touch pool
        std::uint32_t turn = kNoTurn;  // its Turn, for a body with kTurns
        std::uint16_t touchCount = 0;
        std::uint8_t flags = 0;        // kShaped: it has a collider
        std::uint8_t layer = 0;
        std::uint8_t ignoreCount = 0;  // ignored colliders held in Link::ignore; 3: more, ask the world's set
        std::uint8_t axes = 7;         // the axes it may move along (bits x, y, z); frozen ones are clear

        /// 1 on the axes it may move along, 0 on frozen ones (one look-up in a table of eight).
        Vec3 linear() const;
    };
    // What the step reads only for an entry, an ignore or a turn, and what the world's sync reads. The
    // collider is the body's own (Rigidbody::_collider), read through the body on the rare paths that need it.
    struct Link {
        Rigidbody* body = nullptr;
        Object* object = nullptr;
        int ignore[2] = {0, 0};
        Vec3 angular{0};  // kept for every body: code may set and read it while rotation is frozen
        std::int32_t drivenFrame = -2;  // the last frame a tween placed it, as Rigidbody::FrameBits keeps it
    };
    // What only a body that can turn needs, one entry per such body (Motion::turn), so a projectile pays
    // nothing for it.
    struct Turn {
        int slot = -1;
        Vec3 angularFactor{0};
        float angularDrag = 0;
        Quat rotation{1, 0, 0, 0};
    };

    /// Per body, one entry in each array; a body's slot is its index (Rigidbody::_swarm).
    std::vector<Vec3> position;  // the body's origin
    std::vector<Vec3> velocity;
    std::vector<Vec3> offset;    // from the origin to the sphere's centre, in world space
    std::vector<float> radius;
    std::vector<Motion> motion;
    std::vector<Link> link;

    std::size_t size() const { return position.size(); }
    /// A new slot at the end; O(1).
    int Add(Rigidbody& rb);
    /// Makes room for `more` bodies to be added without the arrays growing as they fill. A call for a
    /// few grows them at least twice over, so that many small calls still grow geometrically.
    void Reserve(std::size_t more);
    /// Swap-removes a slot (the last body takes it, and its Rigidbody learns its new slot); O(1).
    void Remove(int slot);
    void Clear();

    /// The colliders a body touched at the last step, by instance id.
    std::vector<int> Touches(int slot) const;
    /// Counts these colliders as touched at the last step (a body arriving from Bullet keeps its touches).
    void SetTouches(int slot, const std::vector<int>& ids);
    void ForgetTouches(int slot) { motion[static_cast<std::size_t>(slot)].touchCount = 0; }

    /// Lets a body turn (sets kTurns): one not turning yet gets a Turn holding `rotation`; one already
    /// turning keeps its own. O(1).
    Turn& StartTurning(int slot, Quat rotation);
    /// Freezes a body's rotation (clears kTurns) and gives its Turn back (the last one takes its place). O(1).
    void StopTurning(int slot);
    /// The Turn of a body with kTurns.
    Turn& turn(int slot) { return _turns[motion[static_cast<std::size_t>(slot)].turn]; }
    const Turn& turn(int slot) const { return _turns[motion[static_cast<std::size_t>(slot)].turn]; }
    const std::vector<Turn>& turns() const { return _turns; }

    bool Ignores(int slot, int colliderId, const PairKeySet& ignored) const;
    void AddIgnore(int slot, int colliderId);
    void RemoveIgnore(int slot, int colliderId);

    struct StepInput {
        float dt = 0.02f;
        Vec3 gravity{0};
        const std::array<std::uint32_t, Layers::kCount>* masks = nullptr;
        const PairKeySet* ignored = nullptr;
        const std::vector<std::pair<int, Collider*>>* swept = nullptr;  // by slot, ascending
    };
    /// One step of every body. Cost per body: one grid query, a closed-form test per level item near it,
    /// a few solver passes over its contacts, and a time-of-impact search per solid item on a
    /// continuous body's way.
    void Step(const StepInput& in, const LevelGeometry& level);

    const std::vector<SwarmEntry>& entered() const { return _entered; }
    const std::vector<SwarmContact>& contacts() const { return _contacts; }

    /// The nearest sphere along the ray, on the mask (trigger spheres only when asked); origins inside a
    /// sphere do not hit it. O(bodies).
    bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, std::uint32_t layerMask, bool triggers, int& slot,
                 float& distance) const;

    std::size_t memoryBytes() const;

private:
    struct Near {
        std::uint32_t item;
        int owner;
        bool solid;
        ShapeContact contact;
        float impulse;
        float target;        // the normal speed the contact allows
        float invEffective;  // of the push along the normal, through the frozen axes
    };
    static float TimeOfImpact(const LevelGeometry& level, const LevelItem& it, Vec3 from, Vec3 move, float r);

    void DropTurn(std::size_t slot);

    std::vector<Turn> _turns;                // of the bodies with kTurns, in no order
    std::vector<int> _touchPrev, _touchCur;  // collider ids; each body's range is in its Motion
    std::vector<SwarmEntry> _entered;
    std::vector<SwarmContact> _contacts;
    std::vector<Near> _near;
    std::vector<std::uint32_t> _ahead;
};

}  // namespace engine
