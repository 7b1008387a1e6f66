/*
 * Keeps a node's local pose and works out its world matrix, rotation and inverse when they are
 * asked for. Setters store local values and mark the subtree dirty; readers go through
 * UpdateWorld, which climbs to the nearest clean ancestor and composes back down. Cleaning a node
 * is noted on its parent, which is how a later MarkDirty knows it has to walk down again.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

void Transform::MarkDirty() {
    // Already dirty, and nothing below cleaned since: every descendant is dirty too (marked with it).
    if (_worldDirty && _movedSinceSync && !_childCleaned) return;
    _worldDirty = true;
    _inverseDirty = true;
    _movedSinceSync = true;
    MarkChildrenDirty();
}

// The flag drops before the walk, so two writes to a parent with no read between them visit its
// children once: the second stops at the test in MarkDirty.
void Transform::MarkChildrenDirty() {
    if (!_childCleaned) return;
    _childCleaned = false;
    for (Transform* c : _children) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!_worldDirty) return;
    const Affine local = PoseMatrix(_localPosition, _localRotation, _localScale);
    if (_parent) {
        _parent->UpdateWorld();
        _world = ComposePose(_parent->_world, local);
        _rotationDirty = true;  // made when asked: the renderers' pass wants the matrix alone
    } else {
        _world = local;
        _worldRotation = _localRotation;
        _rotationDirty = false;
    }
    _worldDirty = false;
    // Without this note the parent's next MarkDirty would stop early and leave this matrix stale.
    if (_parent) _parent->NoteCleanBelow();
}

Mat4 Transform::localToWorldMatrix() const {
    UpdateWorld();
    return Mat4(_world);
}

const Affine& Transform::worldPose() const {
    UpdateWorld();
    return _world;
}

void Transform::SetLocalPosition(Vec3 p) {
    _localPosition = p;
    _sweepOnSync = false;  // a plain write is a teleport, even after a continuous move this frame
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    _localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    _localScale = s;
    MarkDirty();
}
void Transform::SetLocalPose(Vec3 p, Quat q, Vec3 s) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    _localScale = s;
    _sweepOnSync = false;
    MarkDirty();
}

Vec3 Transform::position() const {
    UpdateWorld();
    return _world[3];
}

Quat Transform::rotation() const {
    UpdateWorld();
    if (_rotationDirty) {
        // Built from the parent's rotation, not taken from _world, whose axes also carry scale.
        _worldRotation = glm::normalize(_parent->rotation() * _localRotation);
        _rotationDirty = false;
    }
    return _worldRotation;
}

Vec3 Transform::lossyScale() const {
    if (!_parent) return _localScale;
    return _parent->lossyScale() * _localScale;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::MovePosition(Vec3 p) {
    SetPosition(p);
    // Set after the call, because SetLocalPosition clears it.
    _sweepOnSync = true;
}

void Transform::MoveLocalPosition(Vec3 p) {
    SetLocalPosition(p);
    _sweepOnSync = true;
}

void Transform::SetRotation(Quat q) {
    // Takes the parent's turn off first: 120 degrees asked for under a parent at 90, about the
    // same axis, is stored as 30.
    SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    if (_parent) {
        _localPosition = _parent->InverseTransformPoint(p);
        _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * q);
    } else {
        _localPosition = p;
        _localRotation = glm::normalize(q);
    }
    MarkDirty();
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::Rotate(Vec3 eulerDegrees) { SetLocalRotation(_localRotation * EulerToQuat(eulerDegrees)); }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }

const Mat4& Transform::worldToLocalMatrix() const {
    if (!_worldInverse) _worldInverse = std::make_unique<Mat4>(1);
    // Two flags, because UpdateWorld clears _worldDirty without refreshing the inverse.
    if (_inverseDirty || _worldDirty) {
        *_worldInverse = glm::inverse(localToWorldMatrix());
        _inverseDirty = false;
    }
    return *_worldInverse;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = _parent ? _parent->_children : _object->scene().rootTransforms();
    auto it = std::find(list.begin(), list.end(), this);
    // -1 covers a detached object with no parent, which is not among the scene's roots.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    // A node can't become its own descendant.
    assert(!newParent || !newParent->IsChildOf(*this));
    // Holds where assert is compiled out; a cycle would make UpdateWorld recurse without end.
    // IsChildOf counts the node itself, so parenting to itself is refused too.
    if (newParent && newParent->IsChildOf(*this)) return;

    // Read before Reparent, while _parent is still the old one.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    _object->scene().Reparent(*this, newParent);

    if (worldPositionStays) {
        if (_parent) {
            _localPosition = _parent->InverseTransformPoint(worldPos);
            _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * worldRot);
            Vec3 ps = _parent->lossyScale();
            // A world scale of 6 under a parent scale of 2 is stored as 3. An axis the parent
            // flattens to 0 gets 0 instead of a division by zero.
            _localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    NoteCleanBelow();  // force the walk below to reach every descendant
    MarkDirty();
    // Last, so enable and disable handlers see the new parent and pose.
    _object->RefreshActiveInHierarchy();
}

}  // namespace engine
