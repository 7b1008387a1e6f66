#pragma once
// An authored motion that repeats for ever: back and forth along local points at a steady speed, and/or
// an endless spin. Moving obstacles and revolving cutters are made of it in level files.
#include <vector>

#include "engine/assets/FieldChecks.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class LoopingMotion : public Component {
public:
    /// Offsets from the authored local position, visited in order and back again; fewer than two: no travel.
    std::vector<Vec3> points;
    /// Units per second along the points.
    float speed = 1;
    /// Seconds of rest at each end of the run.
    float pauseAtEnds = 0;
    /// Degrees per second about the local axes, applied after the authored rotation.
    Vec3 spin{0};
    /// Seconds into the motion at start, so copies of one piece can run out of step.
    float phase = 0;

    void OnCreate() override;
    void OnFrame() override;

    /// Offset from the authored position at time t of the motion (seconds since it began).
    Vec3 PositionAt(float t) const;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("points", &LoopingMotion::points)
            .Field("speed", &LoopingMotion::speed)
            .Check(engine::checks::NotNegative)
            .Field("pauseAtEnds", &LoopingMotion::pauseAtEnds)
            .Field("spin", &LoopingMotion::spin)
            .Field("phase", &LoopingMotion::phase);
    }

private:
    float _time = 0;
    float _length = 0;
    Quat _baseRotation{1, 0, 0, 0};
    Vec3 _origin{0};
};

}  // namespace engine
