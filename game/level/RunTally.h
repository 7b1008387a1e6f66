#pragma once
// The run's numbers on a result card: how many projectiles reached the destination against the end
// target's health, written each time the card is shown, with an optional bar filled by their ratio.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

class RunTally : public engine::Component {
public:
    void OnEnabled() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_arrived", &RunTally::_arrived).Required()
            .Field("_needed", &RunTally::_needed).Required()
            .Field("_bar", &RunTally::_bar).Optional();
    }

private:
    engine::Text* _arrived = nullptr;  // the arrivals, in plain digits
    engine::Text* _needed = nullptr;   // the target's health, in plain digits
    engine::Image* _bar = nullptr;     // a filled image: arrivals over health, at most full
};
