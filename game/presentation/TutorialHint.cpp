/*
 * Loops a hand over the piece being taught, showing the press, drag and release, with the
 * instruction label below it. After each frame the loop time is turned into a fade, a press depth
 * and a progress s from 0 to 1; PathPoint maps s to a world point, which is projected to canvas
 * units and handed to PlaceAt. The piece and its path are worked out afresh every time, so the
 * hint follows a moved piece, camera or level. With nothing to point at, hand and label return to
 * their authored places.
 */
#include "game/presentation/TutorialHint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/interaction/MovementOnLine.h"
#include "game/interaction/Rotators.h"
#include "game/level/LevelManager.h"
#include "game/shell/Managers.h"

using engine::Vec2;
using engine::Vec3;

SWARM_REGISTER_TYPE(TutorialHint);

namespace {

// Eases from 0 to 1 with no speed at either end: 0.25 gives about 0.156 and 0.5 gives 0.5. Input
// outside the range is clamped, which PathPoint relies on once the swing out is complete.
float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// Where a finger touches the piece: the middle of its collider, else its origin.
Vec3 TouchPoint(const Interactable& piece) {
    const auto* collider = piece.gameObject().GetComponent<engine::Collider>();
    return collider ? piece.transform().TransformPoint(collider->center()) : piece.transform().position();
}

}  // namespace

void TutorialHint::OnCreate() {
    // The authored values are kept because every frame computes from them; scaling or fading the
    // current values instead would compound.
    _handPosition = _hand->localPosition();
    _handScale = _hand->localScale();
    _labelPosition = _label->localPosition();
    _handImage = _hand->gameObject().GetComponent<engine::Image>();
    if (_handImage) _handAlpha = _handImage->color.a;
}

Interactable* TutorialHint::TaughtPiece() const {
    Level* level = Managers::Levels ? Managers::Levels->currentSubLevel() : nullptr;
    if (!level) return nullptr;
    // PathPoint casts by this same _piece value, so the type returned here and the cast there must
    // change together.
    if (_piece == HintPiece::Slider) return level->gameObject().GetComponentInChildren<MovementOnLine>();
    return level->gameObject().GetComponentInChildren<RotateableOnAxis>();
}

Vec3 TutorialHint::PathPoint(Interactable& piece, float s) const {
    Vec3 touch = TouchPoint(piece);
    if (_piece == HintPiece::Slider) {
        // From the piece where it stands to the farther end of its segment, at the height it is touched.
        auto& slider = static_cast<MovementOnLine&>(piece);
        Vec3 lift = touch - piece.transform().position();
        Vec3 a = slider.startPoint()->position() + lift;
        Vec3 b = slider.endPoint()->position() + lift;
        // With the piece at 0 on a segment from -2 to 3, the target is 3 and s = 0.5 lies at 1.5.
        // On a tie the start point wins.
        Vec3 far = glm::length(a - touch) >= glm::length(b - touch) ? a : b;
        return touch + (far - touch) * s;
    }
    // A lever pulled about the pivot: the press lands on the piece's touch target near the pivot, then the
    // hand swings out to the arc's radius and round, on the side that faces the camera.
    float centre = -glm::half_pi<float>();
    // The angle is measured from X towards Z, matching the cosine and sine below. Without a
    // camera, or with one straight above, the arc faces -Z.
    if (engine::Camera* camera = engine::Camera::main()) {
        Vec3 toCamera = camera->transform().position() - touch;
        if (toCamera.x * toCamera.x + toCamera.z * toCamera.z > 1e-8f) centre = std::atan2(toCamera.z, toCamera.x);
    }
    float grip = 0;
    if (const auto* box = piece.gameObject().GetComponent<engine::BoxCollider>()) {
        // Absolute scale keeps the extent positive on a mirrored piece.
        Vec3 extent = box->size() * glm::abs(piece.transform().lossyScale());
        // A quarter of the narrower horizontal side, so a 2 by 4 box gives 0.5. The cap keeps the
        // hand from starting outside the arc and moving inwards.
        grip = std::min(0.25f * std::min(extent.x, extent.z), _arcRadius);
    }
    // The sweep is centred on the camera's side: 90 degrees runs from -45 at s = 0 to +45 at s =
    // 1.
    float a = centre + glm::radians(_arcDegrees) * (s - 0.5f);
    float r = grip + (_arcRadius - grip) * Smooth(s / kSwingOut);
    return touch + Vec3(std::cos(a), 0, std::sin(a)) * r;
}

void TutorialHint::OnAfterFrame() {
    _time += engine::Engine::Get().time().deltaTime;
    // The floor keeps a zero loop time from dividing by zero. With a 2 s loop, 5 s elapsed gives u
    // = 0.5.
    float loop = std::max(_loopTime, 0.01f);
    float u = std::fmod(_time, loop) / loop;

    // The loop: fade in over the press point, press (the hand dips), drag, let go, fade out at the end.
    const float pressAt = kFadeIn, dragAt = pressAt + kPress, liftAt = dragAt + kDrag, fadeAt = liftAt + kLift;
    // Phase lengths are fractions of the loop, and the four constants must add up to less than 1,
    // since the fade out gets only what is left.
    float alpha = 1, pressed = 0, s = 0;
    if (u < pressAt) {
        alpha = u / kFadeIn;
    } else if (u < dragAt) {
        pressed = Smooth((u - pressAt) / kPress);
    } else if (u < liftAt) {
        pressed = 1;
        s = Smooth((u - dragAt) / kDrag);
    } else if (u < fadeAt) {
        pressed = 1 - Smooth((u - liftAt) / kLift);
        // Progress stays at 1 through the release and the fade, so the hand lifts off where the
        // drag ended instead of jumping back.
        s = 1;
    } else {
        s = 1;
        alpha = 1 - (u - fadeAt) / (1 - fadeAt);
    }
    // A press scale of 0.8 at half press gives 0.9 of the authored size.
    _hand->SetLocalScale(_handScale * (1 + (_pressScale - 1) * pressed));
    if (_handImage) _handImage->color.a = _handAlpha * alpha;

    Interactable* piece = TaughtPiece();
    engine::Camera* camera = engine::Camera::main();
    engine::Canvas* canvas = engine::Canvas::Of(transform());
    Vec2 screen = engine::Engine::Get().ui().screenSize();
    float scale = canvas ? canvas->ScaleFactor(screen) : 0;
    // World to canvas units; false behind the camera.
    auto project = [&](Vec3 world, Vec2& out) {
        Vec3 p = camera->WorldToScreenPoint(world);
        out = Vec2(p) / scale;
        return p.z > 0;
    };
    Vec2 handAt;
    // The order matters: project uses the camera and divides by scale, so it must be tested last.
    // A missing canvas gives scale 0, so past this point the canvas is known to exist.
    if (!piece || !camera || scale <= 0 || !project(PathPoint(*piece, s), handAt)) {
        _hand->SetLocalPosition(_handPosition);
        _label->SetLocalPosition(_labelPosition);
        return;
    }
    PlaceAt(*_hand, handAt);

    // The instruction goes under the lowest of the hand's reach and the piece, and stays on the screen.
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    constexpr int kSamples = 8;
    // The whole path is sampled, not just the hand's current point, so the label does not bob
    // along with the loop.
    for (int i = 0; i <= kSamples; ++i) {
        Vec2 p;
        if (!project(PathPoint(*piece, static_cast<float>(i) / kSamples), p)) continue;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const auto* handBox = _hand->gameObject().GetComponent<engine::RectTransform>();
    // The part of the hand below its pivot counts too: 120 units tall with pivot 0.75 reaches 90
    // lower. The resting scale is used, so the press does not shift the label.
    float bottom = lo.y - (handBox ? handBox->size.y * handBox->pivot.y * _handScale.y : 0);
    std::vector<engine::MeshRenderer*> renderers;
    piece->gameObject().GetComponentsInChildren(renderers);
    for (engine::MeshRenderer* renderer : renderers) {
        const engine::MeshData* mesh = renderer->enabled() ? renderer->Resolve() : nullptr;
        if (!mesh) continue;
        const engine::Mat4 model = renderer->ModelMatrix();
        // Every vertex of the piece's enabled meshes is projected on each call, so the cost grows
        // with mesh detail. Only the bottom is lowered; sideways the label stays centred on the
        // hand's path.
        for (Vec3 v : mesh->positions) {
            Vec2 p;
            if (project(Vec3(model * engine::Vec4(v, 1)), p)) bottom = std::min(bottom, p.y);
        }
    }
    const auto* box = _label->gameObject().GetComponent<engine::RectTransform>();
    engine::LayoutRect root = canvas->RootRect(screen);
    // Limiting the half size to the canvas keeps the clamp bounds in order. A 500 wide label on a
    // 400 wide canvas gets 200, and both bounds meet at the centre.
    Vec2 half = glm::min(box ? box->size * 0.5f : Vec2(0), root.size() * 0.5f);
    Vec2 labelAt((lo.x + hi.x) * 0.5f, bottom - _labelGap - half.y);
    labelAt = glm::clamp(labelAt, root.min + half, root.max - half);
    PlaceAt(*_label, labelAt);
}

void TutorialHint::PlaceAt(engine::Transform& widget, Vec2 canvasPoint) const {
    engine::Canvas* canvas = engine::Canvas::Of(widget);
    Vec2 screen = engine::Engine::Get().ui().screenSize();
    engine::Canvas::Element parent;
    if (!canvas || !widget.parent() || !canvas->Locate(*widget.parent(), screen, parent)) return;
    // The third component is 1 so that the parent's translation is undone along with its turn and
    // scale.
    Vec2 inParent(glm::inverse(parent.toCanvas) * Vec3(canvasPoint, 1));
    // The local position offsets the pivot from where the anchors put it.
    const auto* rt = widget.gameObject().GetComponent<engine::RectTransform>();
    Vec2 anchored = (rt ? rt->Place(parent.rect, Vec2(0)) : engine::RectTransform::Fill(parent.rect, Vec2(0))).pivotPosition;
    // A target of (120, 80) with the anchored pivot at (100, 50) gives a local position of (20,
    // 30); depth is left as it was.
    widget.SetLocalPosition(Vec3(inParent - anchored, widget.localPosition().z));
}
