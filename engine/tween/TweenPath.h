#pragma once
// A Catmull-Rom curve through a list of points, measured so that it can be walked at constant speed.
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class TweenPath {
public:
    /// Builds the curve through start and then points, in order. Each segment between two points is cut
    /// into `resolution` straight pieces to measure its length.
    void Build(Vec3 start, std::span<const Vec3> points, int resolution);

    /// Length of the measured curve (the sum of its straight pieces): what a speed-based tween divides.
    float length() const { return _length; }
    /// Point at a fraction of the length: equal steps of the fraction cover equal distances.
    /// Fractions outside [0, 1] continue along the first or last piece.
    Vec3 PointAt(float fraction) const;
    const Vec3& start() const { return _knots.front(); }
    const Vec3& end() const { return _knots.back(); }

    /// Point on the curve by its parameter u in [0, segments]: the segment index plus the fraction inside
    /// it, so whole values of u are the points themselves (for drawing the curve through them).
    Vec3 CurvePoint(float u) const;

private:

    // The walk along the curve uses a finer table than the measurement: with uneven points the curve's
    // own speed changes inside a piece, and a projectile in a pipe would visibly surge.
    static constexpr int kStepsPerPiece = 8;

    std::vector<Vec3> _knots;
    std::vector<float> _distance;  // length walked up to each step of the fine table
    int _resolution = 1;
    float _length = 0;
};

}  // namespace engine
