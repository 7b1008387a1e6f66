#pragma once
#include "engine/assets/FieldChecks.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along a local axis (direction 0 = X, 1 = Y, 2 = Z); height includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius() const { return _radius; }
    float height() const { return _height; }
    int direction() const { return _direction; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        Collider::Reflect(t);
        t.Field("radius", &CapsuleCollider::_radius).Check(checks::Positive);
        t.Field("height", &CapsuleCollider::_height).Check(checks::NotNegative);
        t.Field("direction", &CapsuleCollider::_direction);
    }

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine
