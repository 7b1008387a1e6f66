#pragma once
// A bar that shows a value between a minimum and a maximum (the loading progress, a boss's health).
// It only shows: dragging it is not needed by the game.
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    /// Rounds the value to whole numbers.
    bool wholeNumbers = false;
    /// The bar's filled part: its right anchor follows the value, from the left of its parent.
    RectTransform* fillRect = nullptr;

    float value() const { return _value; }
    /// Sets the value, clamped to [minValue, maxValue], and moves the fill.
    void SetValue(float v);
    /// The value as a fraction from 0 (minimum) to 1 (maximum).
    float normalizedValue() const;

    void OnCreate() override { SetValue(_value); }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("wholeNumbers", &Slider::wholeNumbers)
            .Field("value", &Slider::_value)
            .Field("fillRect", &Slider::fillRect).Required();
    }

private:
    float _value = 0;
};

}  // namespace engine
