#pragma once
// Pipes: a spline for the centre line, a gate at each opening and wall colliders. A projectile entering
// either gate is led along the spline's control points to the other gate and leaves in that gate's
// direction; the projectile's _isInsidePipe flag tells an entrance from an exit. The walls kill what
// hits them from outside.
#include <vector>

#include "engine/assets/FieldChecks.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Spline.h"
#include "game/track/Gate.h"

class PipeWithPath;

class PipeGate : public Gate<PipeGate> {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        Gate<PipeGate>::Reflect(t);
        t.Field("_isReversed", &PipeGate::_isReversed)
            .Field("_pipeWithPath", &PipeGate::_pipeWithPath).Required()
            .Field("_points", &PipeGate::_points)
            .Field("_path", &PipeGate::_path);
    }

private:
    bool _isReversed = false;
    PipeWithPath* _pipeWithPath = nullptr;
    /// Working buffers, refilled at every entry: the spline's control points in world space, and the
    /// positions handed to the projectile.
    std::vector<engine::Vec3> _points;
    std::vector<engine::Vec3> _path;
};

class PipeWithPath : public engine::Component {
public:
    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_splinrComputer", &PipeWithPath::_splinrComputer).Required()
            .Field("_pipeGate1", &PipeWithPath::_pipeGate1).Required()
            .Field("_pipeGate2", &PipeWithPath::_pipeGate2).Required();
    }

    engine::Spline* _splinrComputer = nullptr;
    // Nothing reads these; they tie the pipe's parts together in the asset.
    PipeGate* _pipeGate1 = nullptr;
    PipeGate* _pipeGate2 = nullptr;
};

/// On the pipe's wall colliders (solid, not triggers).
class PipeCollider : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

/// The pipe's visible tube: a line of the tube's width along a smooth curve through the spline's control
/// points (the curve the projectiles travel), laid out when the pipe is created.
class PipeTube : public engine::Component {
public:
    void OnCreate() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_spline", &PipeTube::_spline).Required().Field("_line", &PipeTube::_line).Required().Field("_piecesPerSegment", &PipeTube::_piecesPerSegment);
    }

    /// Lays the line along the spline as it is now.
    void Rebuild();

private:
    engine::Spline* _spline = nullptr;
    engine::LineRenderer* _line = nullptr;
    int _piecesPerSegment = 8;
};

/// Fits a pipe's parts to its spline when the pipe is created, so a level file reshapes a pipe by its
/// control points alone: each gate goes to its end of the curve and faces out of the pipe, and the walls
/// become a static mesh tube of the bore's radius around the curve, open at both ends.
class PipeShape : public engine::Component {
public:
    void OnCreate() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_spline", &PipeShape::_spline).Required()
            .Field("_gate1", &PipeShape::_gate1).Required()
            .Field("_gate2", &PipeShape::_gate2).Required()
            .Field("_walls", &PipeShape::_walls).Required()
            .Field("_radius", &PipeShape::_radius)
            .Check(engine::checks::Positive)
            .Field("_sides", &PipeShape::_sides)
            .Field("_piecesPerSegment", &PipeShape::_piecesPerSegment);
    }

private:
    engine::Spline* _spline = nullptr;
    engine::Transform* _gate1 = nullptr;  // at the first control point
    engine::Transform* _gate2 = nullptr;  // at the last
    engine::MeshCollider* _walls = nullptr;
    float _radius = 0.5f;
    int _sides = 8;
    int _piecesPerSegment = 6;
};
