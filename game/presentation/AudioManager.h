#pragma once
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

/// Sound effects with pitch ramps; the sounds and pitches arrive with the audio service.
class AudioManager : public engine::Component, public IManager {
public:
    void Initialize() override {}
};
