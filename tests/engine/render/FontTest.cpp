// Text layout on the distance-field font: alignment inside the rectangle, line height, size scaling,
// UTF-8 decoding (the gates' "×3") and a file that is not a font.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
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

// Lays out every printable ASCII character and a few beyond, so that every glyph the game could ask
// for is read (under the sanitizers a read past the bytes fails the test).
void LayOutEverything(Font& font) {
    std::string text;
    for (char c = ' '; c < 127; ++c) text += c;
    text += "\xC3\xA9\xC3\x97\xE2\x82\xAC";  // é × €
    std::vector<GlyphQuad> quads;
    font.Layout(text, 40, LayoutRect{Vec2(0), Vec2(4000, 100)}, TextAlignment::Center, quads);
}

TEST(Font, ACutShortOrDamagedFontIsRefusedOrReadSafely) {
    const std::string whole = FontBytes();
    ASSERT_GT(whole.size(), 100000u);
    // Cut short anywhere, from inside the table directory to the last glyph: refused, never read past.
    for (size_t cut : {size_t{11}, size_t{12}, size_t{100}, size_t{400}, size_t{50000}, whole.size() / 2, whole.size() - 3000}) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(Font(whole.substr(0, cut)), std::runtime_error);
    }
    // Bytes overwritten at random (seeded): each damaged copy is refused or lays out every character.
    std::mt19937 rng(7);
    int refused = 0;
    for (int round = 0; round < 40; ++round) {
        std::string bytes = whole;
        // Half the rounds hit the directory and table headers, where offsets and counts live.
        const size_t span = round % 2 ? bytes.size() : 2048;
        for (int k = 0; k < 8; ++k) bytes[rng() % span] = static_cast<char>(rng());
        try {
            Font f(bytes);
            LayOutEverything(f);
        } catch (const std::runtime_error&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    Font intact(whole);
    LayOutEverything(intact);
}

TEST(Font, ACompositeGlyphThatContainsItselfIsRefused) {
    std::string bytes = FontBytes();
    auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1])); };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    size_t loca = 0, glyf = 0, head = 0;
    for (unsigned i = 0; i < u16(4); ++i) {
        const size_t rec = 12 + 16 * i;
        std::string tag = bytes.substr(rec, 4);
        if (tag == "loca") loca = u32(rec + 8);
        if (tag == "glyf") glyf = u32(rec + 8);
        if (tag == "head") head = u32(rec + 8);
    }
    const bool longLoca = u16(head + 50) == 1;
    // The first composite glyph: point its first component at itself.
    for (unsigned g = 0;; ++g) {
        const size_t at = glyf + (longLoca ? u32(loca + 4 * g) : 2 * u16(loca + 2 * g));
        const size_t next = glyf + (longLoca ? u32(loca + 4 * g + 4) : 2 * u16(loca + 2 * g + 2));
        if (next == at || static_cast<short>(u16(at)) >= 0) continue;
        bytes[at + 12] = static_cast<char>(g >> 8);
        bytes[at + 13] = static_cast<char>(g & 0xFF);
        break;
    }
    try {
        Font f(bytes);
        ADD_FAILURE() << "a self-containing glyph was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("contains itself"), std::string::npos) << e.what();
    }
}

}  // namespace

TEST_F(FontTest, AFittedSizeKeepsTheWidestLineInsideTheWidth) {
    const float size = 112, width = 190;
    EXPECT_FLOAT_EQ(font.FittedSize("30", size, width), size) << "a line that fits keeps its size";
    for (const char* text : {"1600", "19200", "12\n123456"}) {
        const float fitted = font.FittedSize(text, size, width);
        EXPECT_LT(fitted, size) << text;
        std::string_view t(text);
        std::string_view widest = t.substr(t.find('\n') == std::string_view::npos ? 0 : t.find('\n') + 1);
        EXPECT_NEAR(font.LineWidth(widest, fitted), width, 0.01f) << text;
    }
    EXPECT_FLOAT_EQ(font.FittedSize("", size, width), size);
}
