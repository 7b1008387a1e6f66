#pragma once
// The on-screen sound on/off control: a button's click action calls Toggle, which flips the saved mute
// setting (the settings store remembers it), and the control's label and icon show the state.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Image;
class Text;

class SoundToggle : public Component {
public:
    /// Shows "onText" or "offText"; optional.
    Text* label = nullptr;
    std::string onText = "SOUND ON";
    std::string offText = "SOUND OFF";
    /// Tinted with onColor or offColor; optional.
    Image* icon = nullptr;
    Color onColor{1, 1, 1, 1};
    Color offColor{0.55f, 0.58f, 0.65f, 1};

    /// Mutes a playing game, or plays a muted one.
    void Toggle();
    /// Shows the current state on the label and icon.
    void Refresh();
    void OnCreate() override { Refresh(); }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("label", &SoundToggle::label).Required()
            .Field("onText", &SoundToggle::onText)
            .Field("offText", &SoundToggle::offText)
            .Field("icon", &SoundToggle::icon).Required()
            .Field("onColor", &SoundToggle::onColor)
            .Field("offColor", &SoundToggle::offColor)
            .Method("Toggle", &SoundToggle::Toggle);
    }
};

}  // namespace engine
