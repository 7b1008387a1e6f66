#pragma once
// The colour theme of the path lines: one pair for the paths of movable pieces, one for automated ones.
#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "game/data/S_LineRendererPair.h"

class S_Theme : public engine::DataAsset {
public:
    engine::Color _lightColor{1, 1, 1, 1};  // kept with the theme; nothing reads it
    engine::AssetRef<S_LineRendererPair> _movablePairColor;
    engine::AssetRef<S_LineRendererPair> _automatedColor;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_lightColor", &S_Theme::_lightColor)
            .Field("_movablePairColor", &S_Theme::_movablePairColor).Required()
            .Field("_automatedColor", &S_Theme::_automatedColor).Required();
    }
};
