#pragma once
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "game/data/S_Theme.h"
#include "game/shell/IManager.h"

/// Holds the colour theme that level loading applies to every path line.
class ThemeManager : public engine::Component, public IManager {
public:
    engine::AssetRef<S_Theme> _theme_1;

    /// Does nothing: the theme is applied by level loading.
    void Initialize() override {}

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_theme_1", &ThemeManager::_theme_1).Required();
    }
};
