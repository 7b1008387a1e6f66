#pragma once
// A curve given by control points in the object's local space. The pipes read its control points in
// world space, in spline order, afresh at every use, so a spline that moves hands out its current shape.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Spline : public Component {
public:
    /// Control points in the object's local space, in spline order.
    std::vector<Vec3> points;

    int pointCount() const { return static_cast<int>(points.size()); }
    /// One control point in world space (through the object's position, rotation and scale).
    Vec3 WorldPoint(int index) const;
    /// Appends every control point in world space, in spline order.
    void GetWorldPoints(std::vector<Vec3>& out) const;
    std::vector<Vec3> WorldPoints() const {
        std::vector<Vec3> out;
        GetWorldPoints(out);
        return out;
    }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("points", &Spline::points);
    }
};

}  // namespace engine
