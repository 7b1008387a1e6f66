/*
 * Flips the audio service's mute state and sets label and icon from it, keeping no copy that could
 * drift from the setting.
 */
#include "engine/audio/SoundToggle.h"

#include "engine/app/Engine.h"
#include "engine/ui/Graphic.h"

namespace engine {

SWARM_REGISTER_TYPE(SoundToggle);

void SoundToggle::Toggle() {
    Audio& audio = Engine::Get().audio();
    audio.SetMuted(!audio.muted());
    Refresh();
}

void SoundToggle::Refresh() {
    bool muted = Engine::Get().audio().muted();
    if (label) label->text = muted ? offText : onText;
    if (icon) icon->color = muted ? offColor : onColor;
}

}  // namespace engine
