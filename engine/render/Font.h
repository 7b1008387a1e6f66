#pragma once
// A TrueType font turned into signed-distance glyphs on one atlas, so a label stays sharp at any size
// and gets its outline from the same texture. Glyphs are made on first use.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// One glyph's quad: its corners in the text's frame (y up) and its place on the atlas (0..1).
struct GlyphQuad {
    Vec2 min{0}, max{0};
    Vec2 uvMin{0}, uvMax{0};
};

class Font {
public:
    /// Glyphs are rendered for a line this many atlas pixels high.
    static constexpr float kBakeHeight = 48;
    /// Atlas pixels of distance on each side of a glyph's edge (the widest outline it can draw).
    static constexpr int kPadding = 6;
    static constexpr int kAtlasSize = 1024;

    /// From a TrueType file's bytes. Throws std::runtime_error when they are not a font.
    explicit Font(std::string bytes);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Lays out UTF-8 text (lines split at '\n') with lines fontSize high, aligned inside rect.
    void Layout(std::string_view text, float fontSize, const LayoutRect& rect, TextAlignment alignment,
                std::vector<GlyphQuad>& out);
    /// Width of one line of text at this size.
    float LineWidth(std::string_view line, float fontSize);
    /// The size at which the widest line of `text` is no wider than `width`: `fontSize`, or smaller.
    /// Cost: one pass over the text's glyphs.
    float FittedSize(std::string_view text, float fontSize, float width);

    /// Single-channel distance atlas, kAtlasSize square: 128 on a glyph's edge, more inside.
    const std::vector<std::uint8_t>& atlas() const { return _atlas; }
    /// Set when new glyphs landed on the atlas since the flag was last cleared.
    bool atlasChanged() const { return _changed; }
    void ClearAtlasChanged() { _changed = false; }
    /// Atlas pixels per unit of the atlas value, for the shader's distance.
    static float DistancePerValue();

private:
    struct Glyph {
        Vec2 offset{0};  // top-left of the bitmap from the pen, in atlas pixels, y up
        Vec2 size{0};
        Vec2 uvMin{0}, uvMax{0};
        float advance = 0;
    };
    const Glyph& GlyphOf(std::uint32_t codepoint);

    std::string _bytes;
    struct Info;
    std::unique_ptr<Info> _info;
    float _scale = 1;  // font units to atlas pixels
    float _ascent = 0;
    std::unordered_map<std::uint32_t, Glyph> _glyphs;
    std::vector<std::uint8_t> _atlas;
    int _penX = 1, _penY = 1, _rowHeight = 0;
    bool _changed = true;
};

/// Decodes UTF-8, replacing bad bytes with '?'.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);

}  // namespace engine
