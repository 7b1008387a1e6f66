#pragma once
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

/// Chooses and loads the level from the saved counter. For now it reads the counter; level templates
/// and their loading arrive with the level flow.
class LevelManager : public engine::Component, public IManager {
public:
    /// The zero-based level counter, mirrored in the saved settings.
    static inline int CurrentLevel = 0;
    void Initialize() override;
};
