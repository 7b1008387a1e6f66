/*
 * Lays a smooth curve through a start point and the given points, and finds positions on it by
 * distance travelled. Build samples the curve into a table of running distances; PointAt searches
 * that table and turns the match back into a curve parameter for CurvePoint. Equal steps of the
 * fraction thus cover roughly equal distances, however unevenly the points are spaced.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>
#include <cassert>

namespace engine {

void TweenPath::Build(Vec3 start, std::span<const Vec3> points, int resolution) {
    assert(resolution >= 1);
    _resolution = std::max(1, resolution);
    _knots.clear();
    _knots.reserve(points.size() + 1);
    _knots.push_back(start);
    _knots.insert(_knots.end(), points.begin(), points.end());

    int segments = static_cast<int>(_knots.size()) - 1;
    int samples = segments * _resolution * kStepsPerPiece;
    _distance.assign(static_cast<size_t>(samples) + 1, 0.0f);
    Vec3 previous = _knots.front();
    Vec3 pieceStart = previous;
    float walked = 0;
    _length = 0;
    for (int i = 1; i <= samples; ++i) {
        Vec3 p = CurvePoint(static_cast<float>(i) / static_cast<float>(_resolution * kStepsPerPiece));
        walked += glm::length(p - previous);
        _distance[static_cast<size_t>(i)] = walked;
        previous = p;
        if (i % kStepsPerPiece == 0) {
            // Adds only the straight chord of each piece, so on bends _length comes out shorter
            // than the table's last entry.
            _length += glm::length(p - pieceStart);
            pieceStart = p;
        }
    }
}

Vec3 TweenPath::CurvePoint(float u) const {
    int segments = static_cast<int>(_knots.size()) - 1;
    if (segments <= 0) return _knots.front();
    // The clamp lets u equal the segment count: with 4 knots, u = 3 gives i = 2 and t = 1, the
    // last knot.
    int i = std::clamp(static_cast<int>(u), 0, segments - 1);
    float t = u - static_cast<float>(i);
    // The curve's ends get mirrored neighbours, so it leaves the first point and reaches the last one
    // heading along their segments.
    const Vec3& p1 = _knots[static_cast<size_t>(i)];
    const Vec3& p2 = _knots[static_cast<size_t>(i) + 1];
    Vec3 p0 = i > 0 ? _knots[static_cast<size_t>(i) - 1] : 2.0f * p1 - p2;
    Vec3 p3 = i + 2 <= segments ? _knots[static_cast<size_t>(i) + 2] : 2.0f * p2 - p1;
    float t2 = t * t;
    float t3 = t2 * t;
    // Catmull-Rom form: t = 0 gives p1 and t = 1 gives p2, so the curve passes through every knot.
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vec3 TweenPath::PointAt(float fraction) const {
    float walked = _distance.empty() ? 0 : _distance.back();
    // No distance to divide up: the last knot stands for the whole path, or the origin when
    // nothing was built.
    if (_knots.size() < 2 || walked <= 0) return _knots.empty() ? Vec3(0) : _knots.back();
    float target = fraction * walked;
    // The table step that holds the distance; outside the curve, the first or last one.
    auto it = std::upper_bound(_distance.begin(), _distance.end(), target);
    // For distances 0, 1, 3 and a target of 2, j is 1 and local 0.5. The upper bound keeps j + 1
    // inside the table.
    size_t j = static_cast<size_t>(std::clamp<std::ptrdiff_t>(it - _distance.begin() - 1, 0,
                                                              static_cast<std::ptrdiff_t>(_distance.size()) - 2));
    float step = _distance[j + 1] - _distance[j];
    float local = step > 0 ? (target - _distance[j]) / step : 0.0f;
    float perKnot = static_cast<float>(_resolution * kStepsPerPiece);
    if (local >= 0 && local <= 1) return CurvePoint((static_cast<float>(j) + local) / perKnot);
    // Past an end: go on straight along the end step.
    Vec3 a = CurvePoint(static_cast<float>(j) / perKnot);
    Vec3 b = CurvePoint(static_cast<float>(j + 1) / perKnot);
    // Overshooting easings land here: a local of 1.25 goes a quarter step beyond b, a negative one
    // goes back before a.
    return a + (b - a) * local;
}

}  // namespace engine
