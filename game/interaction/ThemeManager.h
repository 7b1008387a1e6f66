#pragma once
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

/// Holds the colour theme of the path lines (the theme field arrives with the path lines).
class ThemeManager : public engine::Component, public IManager {
public:
    /// Does nothing: the theme is applied by level loading.
    void Initialize() override {}
};
