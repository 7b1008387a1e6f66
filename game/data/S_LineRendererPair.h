#pragma once
// The two colours of a path line pair: the inner line and its border.
#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"

class S_LineRendererPair : public engine::DataAsset {
public:
    engine::Color _innerLineColor{0, 0, 0, 1};
    engine::Color _borderColor{0, 0, 0, 1};

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_innerLineColor", &S_LineRendererPair::_innerLineColor).Field("_borderColor", &S_LineRendererPair::_borderColor);
    }
};

/// The pair of a movable piece's path; its arrow colour is kept with it but not read by the lines.
class S_LineRendererMovablePair : public S_LineRendererPair {
public:
    engine::Color _arrowColor{0, 0, 0, 1};

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        S_LineRendererPair::Reflect(t);
        t.Field("_arrowColor", &S_LineRendererMovablePair::_arrowColor);
    }
};
