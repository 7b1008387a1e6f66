#pragma once
// The silent kill volume under and around a track: whatever projectile falls into it leaves play
// without a sound or an effect.
#include "engine/scene/Component.h"

class DestructiveBaseTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
