#pragma once
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

/// Holds the saved coin count, loaded at every level start.
class CoinManager : public engine::Component, public IManager {
public:
    static inline int Coins = 0;
    void Initialize() override;
};
