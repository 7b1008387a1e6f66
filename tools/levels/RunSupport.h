#pragma once
// What the level tools share to play a level headless and name its pieces: a scratch data folder, the
// game trace routed to a handler for one run, an object's path below the level root, and a slider's
// segment and fractions as autoplay measures them (solutions.json stores those fractions).

#include <filesystem>
#include <string>

#include "engine/core/Math.h"
#include "game/shell/GameTrace.h"

namespace engine {
class Transform;
}
class MovementOnLine;

namespace levels {

/// A fresh folder under the system's temp directory, removed with everything in it when this goes.
struct ScratchDir {
    std::filesystem::path path;
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

/// Routes the game trace to `sink` while in scope.
struct TraceSinkScope {
    explicit TraceSinkScope(GameTrace::Sink sink) { GameTrace::SetSink(std::move(sink)); }
    ~TraceSinkScope() { GameTrace::SetSink({}); }
    TraceSinkScope(const TraceSinkScope&) = delete;
    TraceSinkScope& operator=(const TraceSinkScope&) = delete;
};

/// The object names from `root` down to `t`, joined by "/" (as solutions.json writes a piece).
std::string PathBelow(const engine::Transform* t, const engine::Transform* root);

/// A slider's segment through its public clamp: a point far out along an axis clamps to an end. The clamp
/// cannot tell the start point from the end point, so `a` is the end on the low side of the axis along
/// which the segment spreads most, and fraction 0 lies there.
void SliderSegment(const MovementOnLine& slider, engine::Vec3& a, engine::Vec3& b);

/// Where `p` lies along a..b, clamped to [0, 1] (0 for a segment of no length).
float FractionAlong(engine::Vec3 p, engine::Vec3 a, engine::Vec3 b);

}  // namespace levels
