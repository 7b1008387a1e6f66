#include "game/firing/GateFrame.h"

#include <utility>

SWARM_REGISTER_TYPE(GateFrame);

namespace {
// The frame's proportions, in the gate's units: the panel overlaps the posts a little, the posts stand
// just outside the opening, the bar overhangs them and rests on them.
constexpr float kPanelOverlap = 0.05f;
constexpr float kPostOffset = 0.1f;
constexpr float kBarOverhang = 0.35f;
constexpr float kBarRise = 0.05f;
}  // namespace

void GateFrame::OnCreate() {
    const engine::Vec3 size = _trigger->size(), c = _trigger->center();
    const float halfWidth = size.x * 0.5f, top = c.y + size.y * 0.5f;

    _panel->size = {size.x + kPanelOverlap, size.y - kPanelOverlap, _panel->size.z};
    _panel->center = c;
    for (auto [post, side] : {std::pair{_leftPost, -1.0f}, std::pair{_rightPost, 1.0f}}) {
        post->SetLocalPosition({c.x + side * (halfWidth + kPostOffset), c.y, c.z});
        engine::Vec3 scale = post->localScale();
        post->SetLocalScale({scale.x, size.y, scale.z});
    }
    engine::Transform& bar = _topBar->transform();
    const float rise = top + kBarRise - bar.localPosition().y;
    _topBar->size.x = size.x + kBarOverhang;
    bar.SetLocalPosition({c.x, top + kBarRise, c.z});
    // The label keeps its authored place above the bar.
    _label->SetLocalPosition(_label->localPosition() + engine::Vec3(0, rise, 0));
}
