#pragma once
// Frames the level in play: whenever a new level is in, or the screen's shape changes, the camera keeps
// its authored pitch and field of view, turns to look from the gun towards the goal, and moves to where the whole level fits the screen with a margin
// (the top band kept free for the HUD). "The whole level" is every visible mesh of the level, the end
// target included, and every label in the world, with the ground each draggable piece can cover: a slider's meshes at both ends of its
// segment, a rotator's meshes over a full turn. The move is made at once, never tweened: a new level or
// a new window shape is a cut, and the player sees the goal before the first press.
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

class Level;

/// How much of the screen the framed points may use, as fractions of its height or width.
struct FramingMargins {
    float top = 0.15f;     // the HUD's band
    float bottom = 0.05f;
    float sides = 0.05f;
};

class LevelFraming : public engine::Component {
public:
    /// Where a camera with this turn, vertical field of view (degrees) and aspect (width / height)
    /// stands so that every point lies inside the screen less the margins, as close as it can: tight on
    /// the left and right or on the top and bottom, the other axis's slack shared between its two edges. Empty points keep `from`.
    static engine::Vec3 FitPosition(const std::vector<engine::Vec3>& points, engine::Quat rotation, float fieldOfView,
                                    float aspect, const FramingMargins& margins, engine::Vec3 from);
    /// The points that must be seen of a level: see the header comment. Cost: a walk of the level's
    /// tree and eight corners per mesh (sixteen times that for meshes on a rotator) and eight per label, once per
    /// framing.
    static std::vector<engine::Vec3> LevelPoints(engine::Object& levelRoot);

    /// The camera's yaw (degrees, [0, 360)) that looks from the gun towards the goal, squared to the
    /// world's axes.
    static float TrackYaw(engine::Vec3 gun, engine::Vec3 goal);

    /// Frames the level now.
    void Frame(Level& level);

    void OnCreate() override;
    void OnFrame() override { FrameIfDue(); }
    void OnAfterFrame() override { FrameIfDue(); }

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_topMargin", &LevelFraming::_topMargin)
            .Field("_bottomMargin", &LevelFraming::_bottomMargin)
            .Field("_sideMargin", &LevelFraming::_sideMargin);
    }

private:
    void FrameIfDue();

    float _topMargin = 0.15f;
    float _bottomMargin = 0.05f;
    float _sideMargin = 0.05f;
    engine::Vec3 _authoredAngles{0};
    engine::WeakRef<Level> _framed;
    float _framedAspect = 0;
};
