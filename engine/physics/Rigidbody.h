#pragma once
// A body moved by physics: velocity, mass, gravity, drag, frozen axes, continuous collision.
// Its shape is the collider on the same object.
#include <cstdint>
#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class btRigidBody;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld;

/// Frozen axes of a body, combined as flags.
enum RigidbodyConstraints : std::uint32_t {
    ConstraintsNone = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

enum class CollisionDetection : std::uint8_t { Discrete, Continuous };

/// The flag for a constraint's name in data ("FreezePositionY", "FreezeRotation", ...); 0 if unknown.
std::uint32_t ConstraintFromName(const std::string& name);

/// Frozen axes as a data field: a list of names, such as ["FreezePositionY", "FreezeRotation"].
struct ConstraintSet {
    std::uint32_t flags = 0;
};

template <>
struct FieldTraits<ConstraintSet> {
    static std::string Expected() { return "a list of constraint names"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&) {
        if (!j.is_array()) throw FieldError("expected a list of constraint names, got " + DescribeJson(j));
        std::uint32_t flags = 0;
        for (const auto& e : j) {
            std::uint32_t f = e.is_string() ? ConstraintFromName(e.get<std::string>()) : 0;
            if (!f && !(e.is_string() && e.get<std::string>() == "None"))
                throw FieldError("unknown constraint " + DescribeJson(e) +
                                 " (FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, FreezeRotation, FreezeAll, None)");
            flags |= f;
        }
        return {static_cast<int>(flags)};
    }
    static void Apply(ConstraintSet& dst, const FieldValue& v, const ApplyContext&) {
        dst.flags = static_cast<std::uint32_t>(std::get<int>(v.v));
    }
};

class Rigidbody : public Component {
public:
    Rigidbody();  // out of line: the Bullet members are incomplete here
    ~Rigidbody() override;

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vec3 w);

    std::uint32_t constraints() const { return _constraints.flags; }
    /// Replaces all frozen axes at once (the flags not given are cleared).
    void SetConstraints(std::uint32_t flags);

    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool on);
    float mass() const { return _mass; }
    float drag() const { return _drag; }
    void SetDrag(float d);
    CollisionDetection collisionDetection() const { return _collisionDetection; }
    void SetCollisionDetection(CollisionDetection mode);

    /// The collider that shapes this body, or null.
    Collider* collider() const { return _collider; }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("mass", &Rigidbody::_mass);
        t.Field("drag", &Rigidbody::_drag);
        t.Field("angularDrag", &Rigidbody::_angularDrag);
        t.Field("useGravity", &Rigidbody::_useGravity);
        t.Field("isKinematic", &Rigidbody::_isKinematic);
        t.Field("constraints", &Rigidbody::_constraints);
        t.Enum("collisionDetection", &Rigidbody::_collisionDetection,
               {{"Discrete", CollisionDetection::Discrete}, {"Continuous", CollisionDetection::Continuous}});
    }

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class SwarmSolver;

    void ApplyConstraints();
    static std::int32_t FrameBits(long frame) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(frame)); }
    bool DrivenIn(long frame) const { return _drivenFrame == FrameBits(frame); }

    // Wide fields first and bytes last: no padding between them.
    Collider* _collider = nullptr;
    btRigidBody* _rb = nullptr;      // the world's (its body store), while Bullet steps it
    PhysicsWorld* _world = nullptr;  // the world it is in
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    ConstraintSet _constraints;  // as authored, until code sets others
    // The last frame whose step found it placed by a continuous move (a tween), in its low 32 bits:
    // compared only with the frame being stepped, so it could be mistaken only 2^32 frames on.
    std::int32_t _drivenFrame = -2;
    int _swarm = -1;  // its slot in the world's swarm solver, while that steps it
    Vec3 _drivenVelocity{0};
    int _slot = -1;        // index in the world's body list
    int _bulletSlot = -1;  // index in the world's list of Bullet's bodies
    bool _useGravity = true;
    bool _isKinematic = false;
    CollisionDetection _collisionDetection = CollisionDetection::Discrete;
    bool _inWorld = false;
};

}  // namespace engine
