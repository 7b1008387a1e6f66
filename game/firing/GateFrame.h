#pragma once
// The look of a multiplier gate fitted to its trigger when the gate is created: a level sets the trigger's
// size alone, and the panel, the posts, the top bar and the label follow, so the gate is drawn exactly as
// wide and as high as it multiplies.
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

class GateFrame : public engine::Component {
public:
    void OnCreate() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_trigger", &GateFrame::_trigger).Required()
            .Field("_panel", &GateFrame::_panel).Required()
            .Field("_leftPost", &GateFrame::_leftPost).Required()
            .Field("_rightPost", &GateFrame::_rightPost).Required()
            .Field("_topBar", &GateFrame::_topBar).Required()
            .Field("_label", &GateFrame::_label).Required();
    }

private:
    engine::BoxCollider* _trigger = nullptr;
    engine::MeshRenderer* _panel = nullptr;  // spans the trigger's opening
    engine::Transform* _leftPost = nullptr;  // unit boxes scaled to a post, just outside the opening
    engine::Transform* _rightPost = nullptr;
    engine::MeshRenderer* _topBar = nullptr;  // across both posts, on top of them
    engine::Transform* _label = nullptr;      // moves up or down with the top bar
};
