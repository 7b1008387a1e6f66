#pragma once
// The base of every collider. A collider on an object with a Rigidbody is that body's shape; any other
// collider is static and follows its transform when code, a tween or a drag moves it.
#include <cstdint>
#include <memory>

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

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class LevelGeometry;

    /// Ids of colliders it was told to ignore (some may have been forgiven since): one pointer, and one
    /// allocation for the first few ids (a gate's clone ignores its gate).
    class IgnoreList {
    public:
        IgnoreList() = default;
        IgnoreList(const IgnoreList&) = delete;
        IgnoreList& operator=(const IgnoreList&) = delete;
        ~IgnoreList() { delete[] _data; }
        void push_back(int id);
        void clear() {
            delete[] _data;
            _data = nullptr;
        }
        const int* begin() const { return _data ? _data + 2 : nullptr; }
        const int* end() const { return _data ? _data + 2 + _data[0] : nullptr; }

    private:
        int* _data = nullptr;  // the count, the room, then the ids
    };

    /// What Bullet holds of a collider: made when Bullet takes it (a static collider, or a body that
    /// Bullet steps) and dropped when it leaves, so a swarm body's collider holds none.
    struct BulletPart {
        std::shared_ptr<btCollisionShape> shape;    // the collider's shape (plain spheres of one size share one)
        std::unique_ptr<btCollisionShape> wrapper;  // a compound that offsets it by the centre, when needed
        std::unique_ptr<btCollisionObject> staticObject;  // the collision object of a static collider
        btCollisionObject* object = nullptr;        // the static object or the body, while in Bullet's world
        int staticSlot = -1;                        // index in the world's list of static colliders
        btCollisionShape* outer() const { return wrapper ? wrapper.get() : shape.get(); }
    };
    btCollisionObject* collisionObject() const { return _bullet ? _bullet->object : nullptr; }

    // Wide fields first and bytes last, so that a derived collider's own fields fill the tail.
    Rigidbody* _body = nullptr;
    std::unique_ptr<BulletPart> _bullet;
    IgnoreList _ignoring;
    Vec3 _center{0};
    float _friction = 0.5f;
    float _bounciness = 0;
    Vec3 _appliedScale{1};
    int _slot = -1;   // index in the world's collider list
    int _level = -1;  // its part of the level the swarm meets, while it is one
    bool _isTrigger = false;
    std::int8_t _appliedLayer = -1;
    bool _inWorld = false;
};

}  // namespace engine
