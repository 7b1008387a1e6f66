/*
 * Bakes glyphs into one shared distance atlas as text asks for them, and turns strings into
 * positioned quads that sample it. Measuring and layout both decode UTF-8 and fetch each character
 * through the same cache, so merely measuring a string can add to the atlas and raise its changed
 * flag. Metrics are kept at the bake height and scaled linearly to the requested font size.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Debian's libstb holds the compiled implementation: only the declarations here.
#include <stb/stb_truetype.h>

#include "engine/render/TrueTypeCheck.h"

namespace engine {
namespace {
constexpr float kOnEdge = 128;
// The value falls by 128 / 6, about 21.3, per atlas pixel, so it reaches 0 just where the padding
// ends.
constexpr float kValuePerPixel = kOnEdge / Font::kPadding;
}  // namespace

// Defined here so the header needs no stb types. `font` keeps a pointer into `_bytes`, which must
// therefore stay unmodified as long as this lives.
struct Font::Info {
    stbtt_fontinfo font;
    TrueTypeMap map;
};

// A sampled value runs from 0 to 1 for bytes 0 to 255, so one unit spans 255 / 21.3, about 12
// atlas pixels.
float Font::DistancePerValue() { return 255.0f / kValuePerPixel; }

Font::Font(std::string bytes) : _bytes(std::move(bytes)), _info(std::make_unique<Info>()) {
    // Taken from the member, since the parameter has already been moved from.
    const auto* data = reinterpret_cast<const unsigned char*>(_bytes.data());
    // stb_truetype reads wherever the file's offsets point: only a font that passed the check reaches it.
    if (std::string problem = CheckTrueType(_bytes, _info->map); !problem.empty())
        throw std::runtime_error("not a usable TrueType font: " + problem);
    if (!stbtt_InitFont(&_info->font, data, 0)) throw std::runtime_error("not a usable TrueType font");
    _scale = stbtt_ScaleForPixelHeight(&_info->font, kBakeHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&_info->font, &ascent, &descent, &gap);
    _ascent = static_cast<float>(ascent) * _scale;
    _atlas.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
}

// Has to be here, where Info is complete, for unique_ptr to delete it.
Font::~Font() = default;

const Font::Glyph& Font::GlyphOf(std::uint32_t codepoint) {
    if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return it->second;
    Glyph g;
    int advance = 0, bearing = 0;
    int glyph = GlyphIndexOf(_bytes, _info->map, codepoint);
    // A character the font lacks borrows the '?' glyph, cached under its own codepoint.
    if (!glyph) glyph = GlyphIndexOf(_bytes, _info->map, '?');
    stbtt_GetGlyphHMetrics(&_info->font, glyph, &advance, &bearing);
    g.advance = static_cast<float>(advance) * _scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // Null for a glyph with no outline, such as a space, which then keeps only its advance.
    unsigned char* sdf = stbtt_GetGlyphSDF(&_info->font, _scale, glyph, kPadding, static_cast<unsigned char>(kOnEdge),
                                               kValuePerPixel, &w, &h, &xoff, &yoff);
    if (sdf) {
        // Glyphs fill rows from left to right with a one-texel gap. With the pen at 1000, a glyph
        // 30 wide would need 1031 of 1024, so it opens a new row below the tallest glyph of this
        // one.
        if (_penX + w + 1 > kAtlasSize) {
            _penX = 1;
            _penY += _rowHeight + 1;
            _rowHeight = 0;
        }
        // When no height is left the glyph keeps size zero: Layout draws nothing for it but still
        // advances the pen.
        if (_penY + h + 1 <= kAtlasSize) {
            for (int y = 0; y < h; ++y)
                std::memcpy(&_atlas[static_cast<size_t>(_penY + y) * kAtlasSize + static_cast<size_t>(_penX)],
                            sdf + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w));
            float s = 1.0f / kAtlasSize;
            g.uvMin = Vec2(static_cast<float>(_penX) * s, static_cast<float>(_penY) * s);
            g.uvMax = Vec2(static_cast<float>(_penX + w) * s, static_cast<float>(_penY + h) * s);
            // stb measures y downwards, the text frame upwards, hence the sign.
            g.offset = Vec2(static_cast<float>(xoff), static_cast<float>(-yoff));
            g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
            _penX += w + 1;
            _rowHeight = std::max(_rowHeight, h);
            _changed = true;
        }
        stbtt_FreeSDF(sdf, nullptr);
    }
    // Blank and unplaced glyphs are cached too, so they aren't rendered again. References into an
    // unordered_map survive later insertions.
    return _glyphs.emplace(codepoint, g).first->second;
}

float Font::LineWidth(std::string_view line, float fontSize) {
    float width = 0;
    for (std::uint32_t cp : DecodeUtf8(line)) width += GlyphOf(cp).advance;
    return width * fontSize / kBakeHeight;
}

float Font::FittedSize(std::string_view text, float fontSize, float width) {
    float widest = 0;
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        widest = std::max(widest, LineWidth(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), fontSize));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Width grows linearly with size: text 200 wide at size 40 fits a width of 100 at size 20. A
    // negative width counts as 0, and text without width keeps its size.
    return widest > width && widest > 0 ? fontSize * std::max(width, 0.0f) / widest : fontSize;
}

// Appends to `out` without clearing it.
void Font::Layout(std::string_view text, float fontSize, const LayoutRect& rect, TextAlignment alignment,
                  std::vector<GlyphQuad>& out) {
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    float s = fontSize / kBakeHeight;
    float lineHeight = fontSize;
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    // The alignment counts row by row through a 3 by 3 grid: value 5 gives column 2, row 1, so
    // right and middle.
    int column = static_cast<int>(alignment) % 3;  // left, centre, right
    int row = static_cast<int>(alignment) / 3;     // top, middle, bottom
    // Top edge of the whole block, y up: two lines of size 20 centred on y = 100 start at 120.
    float top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + blockHeight * 0.5f : rect.min.y + blockHeight;
    for (size_t i = 0; i < lines.size(); ++i) {
        float width = LineWidth(lines[i], fontSize);
        float x = column == 0 ? rect.min.x : column == 1 ? rect.center().x - width * 0.5f : rect.max.x - width;
        float baseline = top - static_cast<float>(i) * lineHeight - _ascent * s;
        for (std::uint32_t cp : DecodeUtf8(lines[i])) {
            const Glyph& g = GlyphOf(cp);
            if (g.size.x > 0) {
                Vec2 topLeft(x + g.offset.x * s, baseline + g.offset.y * s);
                // Atlas rows run from the glyph's top down, so the quad's lower corner takes the
                // larger v.
                out.push_back({{topLeft.x, topLeft.y - g.size.y * s}, {topLeft.x + g.size.x * s, topLeft.y},
                               {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}});
            }
            x += g.advance * s;
        }
    }
}

std::vector<std::uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Catches a stray continuation byte, an invalid lead byte and a sequence cut off by the
        // end of the text.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
        // bytes. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        std::uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back('?');
            // Skips only the lead byte, so a valid character right after it survives: C3 41
            // decodes to '?' and 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace engine
