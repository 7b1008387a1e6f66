#pragma once
// The drawable widgets: pictures, plain panels and text labels. Everything a renderer needs is a plain
// field; the layout comes from the object's RectTransform under a Canvas.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// The base of everything drawn on a canvas.
class Graphic : public Component {
public:
    Color color;
    /// Whether it catches the pointer: a click on it goes to the button it belongs to, or nowhere, and
    /// never to widgets (or the play field) beneath it.
    bool raycastTarget = true;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial };

/// A picture stretched over its rectangle, optionally only partly filled (progress bars, radial timers).
class Image : public Graphic {
public:
    /// A picture's content path, or a built-in shape: "rect" (the default), "circle", "ring", "rounded".
    std::string sprite = "rect";
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Filled images: the part shown, from 0 to 1 (left to right, bottom to top, clockwise from the top).
    float fillAmount = 1;
    /// Keeps the picture's aspect ratio inside the rectangle instead of stretching it.
    bool preserveAspect = false;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        Graphic::Reflect(t);
        t.Field("sprite", &Image::sprite)
            // "type" names the component in a data file, so the image's kind is written "imageType" there.
            .Enum("imageType", &Image::type, {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}})
            .Enum("fillMethod", &Image::fillMethod,
                  {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial", FillMethod::Radial}})
            .Field("fillAmount", &Image::fillAmount)
            .Field("preserveAspect", &Image::preserveAspect);
    }
};

/// A flat rectangle with rounded corners and an optional outline: dimmed backgrounds, cards, bars.
class Panel : public Graphic {
public:
    /// Corner radius in canvas units.
    float cornerRadius = 0;
    Color outlineColor{0, 0, 0, 1};
    /// Outline width in canvas units; 0 draws none.
    float outlineWidth = 0;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        Graphic::Reflect(t);
        t.Field("cornerRadius", &Panel::cornerRadius).Field("outlineColor", &Panel::outlineColor).Field("outlineWidth", &Panel::outlineWidth);
    }
};

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// A text label. Labels let the pointer through by default, so a label on a button does not hide it.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    /// The font's content path.
    std::string font = "fonts/DejaVuSans-Bold.ttf";
    /// Height of a line in canvas units.
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::Center;
    /// A dark outline keeps white text readable on any background; width 0 draws none.
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;
    /// A line wider than the rectangle is drawn smaller, to fit its width (a count that grows a digit).
    bool shrinkToFit = false;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        Graphic::Reflect(t);
        t.Field("text", &Text::text)
            .Field("font", &Text::font)
            .Field("fontSize", &Text::fontSize)
            .Enum("alignment", &Text::alignment,
                  {{"TopLeft", TextAlignment::TopLeft}, {"Top", TextAlignment::Top}, {"TopRight", TextAlignment::TopRight},
                   {"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right},
                   {"BottomLeft", TextAlignment::BottomLeft}, {"Bottom", TextAlignment::Bottom},
                   {"BottomRight", TextAlignment::BottomRight}})
            .Field("outlineColor", &Text::outlineColor)
            .Field("outlineWidth", &Text::outlineWidth)
            .Field("shrinkToFit", &Text::shrinkToFit);
    }
};

}  // namespace engine
