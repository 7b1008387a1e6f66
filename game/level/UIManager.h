#pragma once
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

/// The HUD and the result panels; their widgets arrive with the level flow.
class UIManager : public engine::Component, public IManager {
public:
    void Initialize() override {}
};
