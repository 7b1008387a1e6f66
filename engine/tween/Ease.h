#pragma once
// Easing curves: they map a tween's time fraction in [0, 1] to its progress (0 at the start, 1 at the end).
// Back curves overshoot outside [0, 1] on purpose.

namespace engine {

enum class Ease {
    /// Not chosen: the tween kind's own default applies (see docs/tweens.md): OutQuad for value tweens,
    /// Linear for punch, jump and path, which carry their own shape.
    Default,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InBack,   ///< pulls back first (overshoot 1.70158)
    OutBack,  ///< overshoots the end, then settles (overshoot 1.70158)
    OutBounce,
};

/// Progress of the curve at time fraction t; Default is read as OutQuad.
float Evaluate(Ease ease, float t);

}  // namespace engine
