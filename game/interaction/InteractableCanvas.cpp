/*
 * Animates a piece's selection ring: border and circle grow in when shown and shrink when hidden,
 * and the border turns while it is shown. The tweens share one id taken from the transform, so a
 * single Kill stops the running set before the next one starts.
 */
#include "game/interaction/InteractableCanvas.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "game/shell/Extensions.h"

using engine::Ease;
using engine::Vec3;

SWARM_REGISTER_TYPE(InteractableCanvas);
SWARM_REGISTER_TYPE(MovableCanvas);

int InteractableCanvas::TweenId() const { return transform().GetInstanceID(); }

void InteractableCanvas::OnCreate() {
    _border->transform().SetLocalScale(Vec3(0));
    _border->transform().SetLocalEulerAngles(Vec3(0));
    _circle->transform().SetLocalScale(Vec3(0));
}

// The spin loops without end and the kill callback captures this, so the tweens must not outlive
// the component.
void InteractableCanvas::OnDestroyed() { engine::Engine::Get().tweens().Kill(TweenId()); }

void InteractableCanvas::ShowSelection() {
    auto& tweens = engine::Engine::Get().tweens();
    const int id = TweenId();
    const Vec3 shown(scale);
    engine::Transform& border = _border->transform();
    engine::Transform& circle = _circle->transform();

    // Must come before the new tweens: killing an earlier border tween runs OnSelectionKilled,
    // which sets the circle's scale to zero.
    tweens.Kill(id);
    border.SetLocalScale(Vec3(0));
    tweens.LocalScale(border, shown, 0.25f).SetEase(Ease::OutBack).SetId(id).OnKill([this] { OnSelectionKilled(); });
    border.SetLocalEulerAngles(Vec3(0));
    // Starts once the 0.25 s growth is over. Each 0.5 s loop adds another 35 degrees, so the
    // border turns steadily at 70 degrees a second.
    tweens.LocalRotation(border, Extensions::With(Vec3(0), std::nullopt, std::nullopt, 35.0f), 0.5f, engine::RotateMode::Full)
        .SetDelay(0.25f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental)
        .SetId(id);
    circle.SetLocalScale(Vec3(0));
    tweens.LocalScale(circle, shown, 0.25f).From(Vec3(0)).SetEase(Ease::OutBack).SetDelay(0.125f).SetId(id);
}

void InteractableCanvas::HideSelection() {
    auto& tweens = engine::Engine::Get().tweens();
    const int id = TweenId();
    tweens.Kill(id);
    tweens.LocalScale(_border->transform(), Vec3(0), 0.125f).SetDelay(0.0625f).SetEase(Ease::InBack).SetId(id);
    tweens.LocalScale(_circle->transform(), Vec3(0), 0.125f).SetEase(Ease::InBack).SetId(id);
}

void InteractableCanvas::OnSelectionKilled() { _circle->transform().SetLocalScale(Vec3(0)); }
