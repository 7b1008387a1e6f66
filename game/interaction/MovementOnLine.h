#pragma once
// A piece the player slides along the segment between two end points. While held it follows the pointer
// on a plane parallel to the screen at the depth it was grabbed at, keeps its grab offset, and is
// projected onto the segment, so it never leaves it.
#include "game/interaction/Interactable.h"

class MovementOnLine : public Interactable {
public:
    void OnBeforeFirstFrame() override;

    /// The world point under the pointer at the depth taken at the press.
    engine::Vec3 PointerWorldPoint() const;
    /// The point of the segment nearest to p (end points read anew on every call).
    engine::Vec3 ClampToLine(engine::Vec3 p) const;
    /// The segment's end points as authored.
    engine::Transform* startPoint() const { return _startPoint; }
    engine::Transform* endPoint() const { return _endPoint; }

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        Interactable::Reflect(t);
        t.Field("_startPoint", &MovementOnLine::_startPoint).Required()
            .Field("_endPoint", &MovementOnLine::_endPoint).Required()
            .Field("_indicatorArrowCanvas", &MovementOnLine::_indicatorArrowCanvas).Required();
    }

protected:
    void OnDrag() override;
    void OnPress() override;

private:
    engine::Transform* _startPoint = nullptr;
    engine::Transform* _endPoint = nullptr;
    engine::Transform* _indicatorArrowCanvas = nullptr;
    engine::Vec3 _grabOffset{0};
    float _screenDepth = 0;
};
