#pragma once
#include "engine/assets/FieldChecks.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere; under a non-uniform scale it takes the largest axis.
class SphereCollider : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float r) {
        _radius = r;
        ShapeChanged();
    }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        Collider::Reflect(t);
        t.Field("radius", &SphereCollider::_radius).Check(checks::Positive);
    }

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;

private:
    float _radius = 0.5f;
};

}  // namespace engine
