#pragma once
#include "engine/assets/FieldChecks.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A box of the given size (full extents, local space).
class BoxCollider : public Collider {
public:
    Vec3 size() const { return _size; }
    void SetSize(Vec3 s) {
        _size = s;
        ShapeChanged();
    }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        Collider::Reflect(t);
        t.Field("size", &BoxCollider::_size).Check(checks::Positive);
    }

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;

private:
    Vec3 _size{1};
};

}  // namespace engine
