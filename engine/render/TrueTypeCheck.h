#pragma once
// Checks a TrueType file before stb_truetype reads it. stb_truetype trusts every offset and count in the
// file and is never told the buffer's size, so a cut-short or damaged font sends it reading (or
// recursing) past the end. This walks everything the font renderer will make stb touch: the table
// directory, the tables it reads, the glyph locations and every glyph's outline data, and the
// composite glyphs' references (no cycles). It also looks characters up itself, bounded, in the
// Unicode character map (formats 4 and 12), so stb's own lookup is never given a bad map.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct TrueTypeMap {
    std::uint32_t offset = 0;  // the chosen character map subtable, from the start of the file
    int format = 0;            // 4 or 12
    int numGlyphs = 0;
};

/// "" when the font is safe to hand to stb_truetype, else what is wrong (for the content error).
/// Cost: one pass over every glyph's data (about a millisecond for a 700 kB font).
std::string CheckTrueType(std::string_view bytes, TrueTypeMap& map);

/// The glyph of a character through the checked map, 0 (the missing glyph) when it has none.
int GlyphIndexOf(std::string_view bytes, const TrueTypeMap& map, std::uint32_t codepoint);

}  // namespace engine
