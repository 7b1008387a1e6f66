#pragma once
// A node's pose in the tree: local position, rotation and scale under an optional parent.
// World values are cached and recomputed lazily after a change anywhere above.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner, int instanceId) : _instanceId(instanceId), _object(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& gameObject() const { return *_object; }
    /// Unique among live objects; tweens use it as their owner's id.
    int GetInstanceID() const { return _instanceId; }

    Vec3 localPosition() const { return _localPosition; }
    Quat localRotation() const { return _localRotation; }
    Vec3 localScale() const { return _localScale; }
    Vec3 localEulerAngles() const { return QuatToEuler(_localRotation); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    /// All three at once, marking the subtree moved once (animated poses write every frame).
    void SetLocalPose(Vec3 p, Quat q, Vec3 s);
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(EulerToQuat(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    /// World scale as seen through the parents' scales (exact without skew).
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 e) { SetRotation(EulerToQuat(e)); }
    void SetPositionAndRotation(Vec3 p, Quat q);
    /// Continuous moves (tweens, paths, jumps): like SetPosition/SetLocalPosition, but physics sweeps the
    /// object's body from where it was to here against triggers, so a long frame cannot skip one.
    void MovePosition(Vec3 p);
    void MoveLocalPosition(Vec3 p);

    Vec3 forward() const { return rotation() * Vectors::Forward; }
    Vec3 up() const { return rotation() * Vectors::Up; }
    Vec3 right() const { return rotation() * Vectors::Right; }
    /// Turns so that forward points at target, with up kept as close to worldUp as it can.
    void LookAt(Vec3 target, Vec3 worldUp = Vectors::Up);
    void Rotate(Vec3 eulerDegrees);  // about local axes

    /// Built from the cached affine part (the bottom row is always 0 0 0 1, so it is not stored).
    Mat4 localToWorldMatrix() const;
    /// The same pose without its bottom row, by reference: no copy, for the renderers' pass over thousands.
    const Affine& worldPose() const;
    /// Kept until the next change: many children write world poses under one parent each step. The
    /// first call allocates the transform's cache for it (most transforms are never asked).
    const Mat4& worldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

    Transform* parent() const { return _parent; }
    /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose is.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
    std::span<Transform* const> children() const { return _children; }
    bool IsChildOf(const Transform& ancestor) const;
    /// Index among the parent's children (or the scene's roots).
    int GetSiblingIndex() const;

    /// True when the world pose changed (by anyone but the physics sync) since the flag was last cleared.
    bool movedSinceSync() const { return _movedSinceSync; }
    /// True when the last move since the sync was a continuous one (MovePosition).
    bool sweepOnSync() const { return _sweepOnSync; }
    void ClearMovedSinceSync() {
        _movedSinceSync = false;
        _sweepOnSync = false;
        if (_parent) _parent->NoteCleanBelow();
    }

private:
    friend class Scene;
    void MarkDirty();
    void MarkChildrenDirty();
    /// Tells this transform and its ancestors that a descendant may be clean since their last mark.
    void NoteCleanBelow() const {
        for (const Transform* t = this; t && !t->_childCleaned; t = t->_parent) t->_childCleaned = true;
    }
    void UpdateWorld() const;

    // What a pose write and its dirty marks touch comes first, within one cache line: a swarm's hop
    // animation writes thousands of poses a frame, each in a transform of its own.
    // The flags are bits of one byte, so the transform keeps to 176 bytes (three in every projectile).
    mutable bool _worldDirty : 1 = true;
    mutable bool _inverseDirty : 1 = true;
    mutable bool _rotationDirty : 1 = true;  // _worldRotation is yet to be made from the parent's
    bool _movedSinceSync : 1 = true;
    bool _sweepOnSync : 1 = false;
    // False while every descendant is still dirty from this transform's last mark, so the next mark need
    // not visit them: a swarm body moves every step, and its children are read far less often than that.
    // When it is true, so is every ancestor's.
    mutable bool _childCleaned : 1 = true;
    int _instanceId;
    Vec3 _localPosition{0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1};
    std::vector<Transform*> _children;

    Object* _object;
    Transform* _parent = nullptr;
    mutable Affine _world{1};  // the world matrix but its constant bottom row
    mutable Quat _worldRotation{1, 0, 0, 0};
    mutable std::unique_ptr<Mat4> _worldInverse;  // made on the first ask
};

}  // namespace engine
