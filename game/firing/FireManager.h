#pragma once
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

/// The fire control and the projectile counters; its state machine arrives with the firing subsystem.
class FireManager : public engine::Component, public IManager {
public:
    void Initialize() override {}
};
