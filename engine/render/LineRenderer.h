#pragma once
// A line through a list of points, drawn as a flat strip whose width and colour blend from its start to
// its end (the path lines that show where pieces move).
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class LineRenderer : public Component {
public:
    /// The points in order: in world space, or in the object's local space when useWorldSpace is false.
    std::vector<Vec3> points;
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor;
    Color endColor;
    /// Lines with a higher order are drawn over those with a lower one (an inner line over its border).
    int sortingOrder = 0;

    int positionCount() const { return static_cast<int>(points.size()); }
    Vec3 GetPosition(int index) const { return points.at(static_cast<size_t>(index)); }
    void SetPosition(int index, Vec3 p) { points.at(static_cast<size_t>(index)) = p; }
    void SetPositions(std::vector<Vec3> p) { points = std::move(p); }
    void SetWidth(float width) { startWidth = endWidth = width; }
    /// A point in world space, whichever space the points are kept in.
    Vec3 WorldPosition(int index) const;

    /// Every created line of any scene, in no particular order (the renderer's list).
    static const std::vector<LineRenderer*>& All();
    ~LineRenderer() override;
    void OnCreate() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("points", &LineRenderer::points)
            .Field("useWorldSpace", &LineRenderer::useWorldSpace)
            .Field("loop", &LineRenderer::loop)
            .Field("startWidth", &LineRenderer::startWidth)
            .Field("endWidth", &LineRenderer::endWidth)
            .Field("startColor", &LineRenderer::startColor)
            .Field("endColor", &LineRenderer::endColor)
            .Field("sortingOrder", &LineRenderer::sortingOrder);
    }

private:
    size_t _index = 0;
    bool _listed = false;
};

}  // namespace engine
