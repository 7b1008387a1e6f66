// Text layout on the distance-field font: alignment inside the rectangle, line height, size scaling,
// UTF-8 decoding (the gates' "×3") and a file that is not a font.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/render/Font.h"

using namespace engine;

namespace {

std::string FontBytes() {
    std::ifstream in(std::string(SWARMSHOT_CONTENT_DIR) + "/fonts/DejaVuSans-Bold.ttf", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

LayoutRect Bounds(const std::vector<GlyphQuad>& glyphs) {
    LayoutRect b{Vec2(1e9f), Vec2(-1e9f)};
    for (auto& g : glyphs) b.min = glm::min(b.min, g.min), b.max = glm::max(b.max, g.max);
    return b;
}

struct FontTest : ::testing::Test {
    Font font{FontBytes()};
    // The glyph quads carry the distance field's padding around the ink.
    float Pad(float size) const { return Font::kPadding * size / Font::kBakeHeight; }
};

TEST_F(FontTest, TextSitsInItsRectangleAsAligned) {
    const LayoutRect rect{{0, 0}, {400, 200}};
    const float size = 50;
    struct Case {
        TextAlignment alignment;
        int column, row;  // 0 left / top, 1 centre, 2 right / bottom
    };
    const Case cases[] = {{TextAlignment::TopLeft, 0, 0}, {TextAlignment::Center, 1, 1}, {TextAlignment::BottomRight, 2, 2},
                          {TextAlignment::Top, 1, 0},     {TextAlignment::Left, 0, 1}};
    for (const Case& c : cases) {
        std::vector<GlyphQuad> glyphs;
        font.Layout("LEVEL 3", size, rect, c.alignment, glyphs);
        ASSERT_EQ(glyphs.size(), 6u) << "the space has no quad";
        LayoutRect b = Bounds(glyphs);
        float pad = Pad(size) + 4;  // and a glyph's side bearing
        float x = c.column == 0 ? b.min.x : c.column == 1 ? b.center().x : b.max.x;
        float wantX = c.column == 0 ? rect.min.x : c.column == 1 ? rect.center().x : rect.max.x;
        EXPECT_NEAR(x, wantX, c.column == 1 ? 3 : pad) << "column " << c.column;
        // Capitals fill the upper part of a line: their top sits the leading below the line's top, their
        // bottom the descent above the line's bottom.
        float y = c.row == 0 ? b.max.y : c.row == 1 ? b.center().y : b.min.y;
        float wantY = c.row == 0 ? rect.max.y - size * 0.15f : c.row == 1 ? rect.center().y : rect.min.y + size * 0.2f;
        EXPECT_NEAR(y, wantY, size * 0.2f) << "row " << c.row;
        EXPECT_GT(b.size().x, size * 2.5f) << "seven characters of a bold font";
    }
}

TEST_F(FontTest, LinesStackOneFontSizeApartAndWidthScalesWithSize) {
    std::vector<GlyphQuad> glyphs;
    font.Layout("A\nA", 40, {{0, 0}, {100, 100}}, TextAlignment::Center, glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_NEAR(glyphs[0].min.y - glyphs[1].min.y, 40, 1e-3f);
    EXPECT_NEAR(glyphs[0].min.x, glyphs[1].min.x, 1e-3f);
    EXPECT_NEAR(font.LineWidth("12/30", 72), 2 * font.LineWidth("12/30", 36), 1e-3f);
    EXPECT_GT(font.LineWidth("WW", 36), font.LineWidth("ii", 36));
}

TEST(Utf8, DecodesCodepointsAndReplacesBadBytes) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {{"x3", {'x', '3'}},
                          {"\xC3\x97" "3", {0xD7, '3'}},
                          {"\xE2\x80\xA6", {0x2026}},
                          {"\xFF" "a", {'?', 'a'}},
                          {"a\xC3", {'a', '?'}},
                          {"\xC3(", {'?', '('}}};
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.text;
}

TEST(Font, BytesThatAreNotAFontAreRefused) {
    EXPECT_THROW(Font("definitely not a font file"), std::runtime_error);
    EXPECT_THROW(Font(""), std::runtime_error);
}

}  // namespace
