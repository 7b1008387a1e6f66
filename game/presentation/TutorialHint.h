#pragma once
// The motion of a tutorial hint: a hand that presses on the taught piece of the level in play and drags
// along a slider's segment, or turns about a rotator's pivot, in a loop, with its instruction beside it.
// The hand is placed by projecting world points through the main camera every frame, so it stays on the
// piece whenever the camera is framed anew or the screen changes shape. A level without a piece of the
// taught kind leaves the hand and the label where they were authored; the hand still presses there.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

class Interactable;

namespace engine {
class Image;
}

/// The kind of piece a hint teaches.
enum class HintPiece { Slider, Rotator };

class TutorialHint : public engine::Component {
public:
    /// Shares of one loop, in order: the hand fades in, presses, drags, lets go and fades out.
    static constexpr float kFadeIn = 0.1f, kPress = 0.15f, kDrag = 0.5f, kLift = 0.1f;
    /// Share of a rotator hint's drag in which the hand moves out from the pivot to the arc's radius.
    static constexpr float kSwingOut = 0.35f;

    void OnCreate() override;
    /// Each showing starts the loop from its beginning.
    void OnEnabled() override { _time = 0; }
    /// After every other update, so the camera has been framed for this frame.
    void OnAfterFrame() override;

    /// The taught piece in the level in play: its first slider or rotator, or null.
    Interactable* TaughtPiece() const;
    /// The world point the hand is over at fraction s of its drag (0 the press, 1 the release).
    engine::Vec3 PathPoint(Interactable& piece, float s) const;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Enum("_piece", &TutorialHint::_piece, {{"Slider", HintPiece::Slider}, {"Rotator", HintPiece::Rotator}})
            .Field("_hand", &TutorialHint::_hand).Required()
            .Field("_label", &TutorialHint::_label).Required()
            .Field("_loopTime", &TutorialHint::_loopTime)
            .Field("_pressScale", &TutorialHint::_pressScale)
            .Field("_arcDegrees", &TutorialHint::_arcDegrees)
            .Field("_arcRadius", &TutorialHint::_arcRadius)
            .Field("_labelGap", &TutorialHint::_labelGap);
    }

private:
    /// Moves a widget under the hint so that its pivot sits at a point of the canvas (canvas units).
    void PlaceAt(engine::Transform& widget, engine::Vec2 canvasPoint) const;

    HintPiece _piece = HintPiece::Slider;
    engine::Transform* _hand = nullptr;   // its pivot is the fingertip
    engine::Transform* _label = nullptr;  // the two-word instruction
    float _loopTime = 2.4f;               // seconds of one press-drag-release loop
    float _pressScale = 0.8f;             // the hand's size while pressed, of its authored size
    float _arcDegrees = 180;              // a rotator hint's turn
    float _arcRadius = 1.5f;              // world units from the rotator's pivot
    float _labelGap = 16;                 // canvas units between the label and the hand or piece above it

    float _time = 0;
    engine::Vec3 _handPosition{0}, _handScale{1}, _labelPosition{0};
    engine::Image* _handImage = nullptr;
    float _handAlpha = 1;
};
