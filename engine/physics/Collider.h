#pragma once
// The base of every collider. A collider on an object with a Rigidbody is that body's shape; any other
// collider is static and follows its transform when code, a tween or a drag moves it.
#include <memory>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();  // out of line: the Bullet members are incomplete here
    ~Collider() override;

    /// Triggers report entries but push nothing; solid colliders collide.
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    /// Offset of the shape from the object's origin, in local space.
    Vec3 center() const { return _center; }
    /// Surface friction (0 slides freely) and bounciness (0 no bounce, 1 elastic); a pair combines them
    /// by product.
    float friction() const { return _friction; }
    float bounciness() const { return _bounciness; }
    /// Both rebuild what physics holds for the collider (as a change of shape does).
    void SetFriction(float friction);
    void SetBounciness(float bounciness);
    /// The body this collider shapes, or null for a static collider.
    Rigidbody* attachedRigidbody() const { return _body; }
    /// Whether the collider takes part in physics now (enabled, on an active object).
    bool inWorld() const { return _inWorld; }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.NeedsPositiveScale();
        t.Field("isTrigger", &Collider::_isTrigger);
        t.Field("center", &Collider::_center);
        t.Field("friction", &Collider::_friction);
        t.Field("bounciness", &Collider::_bounciness);
    }

protected:
    /// A template's copy (docs/architecture.md): the settings of the prototype, none of its world state;
    /// the copy joins the world, and builds its shape, on its own.
    Collider(const Collider& prototype);
    /// The shape at unit scale, centred on the collider's centre; the world applies the object's scale.
    virtual std::unique_ptr<btCollisionShape> CreateShape() = 0;
    /// Rebuilds the shape after a change of the collider's dimensions.
    void ShapeChanged();

    bool _isTrigger = false;
    Vec3 _center{0};
    float _friction = 0.5f;
    float _bounciness = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class LevelGeometry;

    Rigidbody* _body = nullptr;
    bool _inWorld = false;
    // Owned by the world while in it.
    std::shared_ptr<btCollisionShape> _shape;    // the collider's shape (plain spheres of one size share one)
    std::unique_ptr<btCollisionShape> _wrapper;  // a compound that offsets it by the centre, when needed
    std::unique_ptr<btCollisionObject> _static;  // the collision object of a static collider
    btCollisionObject* _collisionObject = nullptr;
    Vec3 _appliedScale{1};
    int _appliedLayer = -1;
    int _slot = -1;  // index in the world's collider list
    int _staticSlot = -1;  // index in the world's list of static colliders
    int _level = -1;       // its part of the level the swarm meets, while it is one
    std::vector<int> _ignoring;  // ids of colliders it was told to ignore (some may have been forgiven since)
};

}  // namespace engine
