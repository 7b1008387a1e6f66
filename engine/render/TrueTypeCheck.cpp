/*
 * Validates the tables of a font held in memory and then maps characters to glyph numbers.
 * CheckTrueType works from the outside in: directory, table sizes, character map, glyph locations,
 * then the outline data, where each step relies on ranges the earlier ones proved. It returns the
 * first problem as text and fills a TrueTypeMap with the chosen subtable. GlyphIndexOf reads
 * through that map without bounds checks of its own, so it needs the same bytes and a map from a
 * check that returned an empty string.
 */
#include "engine/render/TrueTypeCheck.h"

#include <cstring>
#include <vector>

namespace engine {
namespace {

// Reads big-endian numbers at absolute offsets. The readers don't check bounds, so a caller has to
// prove the range with Has first.
struct Reader {
    std::string_view b;
    // Subtracting from the size, after the first test has shown that this can't go below zero,
    // avoids a sum that could wrap.
    bool Has(std::uint64_t at, std::uint64_t n) const { return at <= b.size() && n <= b.size() - at; }
    // The cast to an unsigned byte stops values from 0x80 up being sign-extended, which would
    // spoil the shifts built on it.
    std::uint32_t U8(std::uint64_t at) const { return static_cast<std::uint8_t>(b[at]); }
    std::uint32_t U16(std::uint64_t at) const { return U8(at) << 8 | U8(at + 1); }
    std::int32_t I16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::uint64_t at) const { return U16(at) << 16 | U16(at + 2); }
};

struct Table {
    std::uint32_t offset = 0, length = 0;
    bool found = false;
};

std::string CheckFormat4(const Reader& r, std::uint32_t at, std::uint32_t limit) {
    if (!r.Has(at, 14) || at + 14 > limit) return "its character map is cut short";
    const std::uint32_t length = r.U16(at + 2);
    if (length < 14 || !r.Has(at, length) || at + length > limit) return "its character map runs past its table";
    const std::uint32_t segX2 = r.U16(at + 6);
    if (segX2 == 0 || segX2 % 2) return "its character map has a bad segment count";
    const std::uint32_t seg = segX2 / 2;
    // endCode[seg], reserved, startCode[seg], idDelta[seg], idRangeOffset[seg], then glyph ids.
    if (16 + 8ull * seg > length) return "its character map's segments run past it";
    const std::uint32_t ends = at + 14, starts = ends + segX2 + 2, ranges = starts + 2 * segX2;
    for (std::uint32_t i = 0; i < seg; ++i) {
        const std::uint32_t start = r.U16(starts + 2 * i), end = r.U16(ends + 2 * i), range = r.U16(ranges + 2 * i);
        if (start > end) return "its character map has a segment that ends before it starts";
        // With a zero range offset the glyph comes from the delta alone, so there is no glyph id
        // to bound.
        if (range == 0) continue;
        // The last glyph id this segment reads must lie inside the subtable.
        const std::uint64_t last = static_cast<std::uint64_t>(ranges) + 2 * i + range + 2ull * (end - start);
        if (last + 2 > static_cast<std::uint64_t>(at) + length) return "its character map points past itself";
    }
    return "";
}

std::string CheckFormat12(const Reader& r, std::uint32_t at, std::uint32_t limit) {
    if (!r.Has(at, 16) || at + 16 > limit) return "its character map is cut short";
    // Held in 64 bits so that the multiplication by 12 below can't wrap for any 32-bit count.
    const std::uint64_t groups = r.U32(at + 12);
    if (!r.Has(at + 16, groups * 12) || at + 16 + groups * 12 > limit) return "its character map's groups run past it";
    return "";
}

// The outline data of one simple glyph fits [at, end).
bool SimpleGlyphFits(const Reader& r, std::uint64_t at, std::uint64_t end, int contours) {
    std::uint64_t p = at + 10;
    // Covers the contour ends and the 2-byte instruction count after them, which are read below
    // without another test.
    if (p + 2ull * contours + 2 > end) return false;
    // Starting at -1 lets the first contour end at point 0, and makes the point count 0 when there
    // are no contours.
    std::int64_t last = -1;
    for (int c = 0; c < contours; ++c) {
        const std::int64_t e = r.U16(p + 2ull * c);
        if (e <= last) return false;  // contour ends must rise: stb walks them by index
        last = e;
    }
    const std::uint64_t points = static_cast<std::uint64_t>(last) + 1;
    p += 2ull * contours;
    const std::uint64_t instructions = r.U16(p);
    // This may step past the end; the flag loop or, with no points, the final comparison catches
    // it.
    p += 2 + instructions;
    // Flags, with repeats; then the x and y coordinates, whose sizes the flags give.
    std::uint64_t xBytes = 0, yBytes = 0;
    for (std::uint64_t n = 0; n < points;) {
        if (p >= end) return false;
        const std::uint32_t flag = r.U8(p++);
        std::uint64_t times = 1;
        if (flag & 8) {
            if (p >= end) return false;
            times += r.U8(p++);
        }
        // A coordinate takes one byte if its short bit is set, none if it repeats the previous
        // value, else two. Flag 0x0A with a repeat byte of 3 covers 4 points: 4 bytes of x and 8
        // of y.
        const std::uint64_t xs = (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
        const std::uint64_t ys = (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
        xBytes += xs * times;
        yBytes += ys * times;
        n += times;
    }
    return p + xBytes + yBytes <= end;
}

}  // namespace

std::string CheckTrueType(std::string_view bytes, TrueTypeMap& map) {
    Reader r{bytes};
    if (!r.Has(0, 12)) return "it is too short to be a font";
    const std::uint32_t version = r.U32(0);
    if (version != 0x00010000u && version != 0x74727565u) return "it is not a single TrueType font";
    const std::uint32_t numTables = r.U16(4);
    if (!r.Has(12, 16ull * numTables)) return "its table directory is cut short";
    Table cmap, head, hhea, hmtx, maxp, loca, glyf;
    struct Wanted {
        const char* tag;
        Table* table;
    } wanted[] = {{"cmap", &cmap}, {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx}, {"maxp", &maxp}, {"loca", &loca}, {"glyf", &glyf}};
    for (std::uint32_t i = 0; i < numTables; ++i) {
        const std::uint64_t rec = 12 + 16ull * i;
        Table t{r.U32(rec + 8), r.U32(rec + 12), true};
        // Applies to every directory entry, including tables that are not used here.
        if (!r.Has(t.offset, t.length)) return "a table runs past the end of the file";
        // When a tag occurs twice, the first entry is the one kept.
        for (Wanted& w : wanted)
            if (std::memcmp(bytes.data() + rec, w.tag, 4) == 0 && !w.table->found) *w.table = t;
    }
    for (const Wanted& w : wanted)
        if (!w.table->found) return std::string("it has no \"") + w.tag + "\" table";
    if (head.length < 54) return "its head table is cut short";
    const std::int32_t locFormat = r.I16(head.offset + 50);
    if (locFormat != 0 && locFormat != 1) return "its glyph locations have an unknown format";
    if (maxp.length < 6) return "its maxp table is cut short";
    const std::uint32_t numGlyphs = r.U16(maxp.offset + 4);
    if (numGlyphs == 0) return "it has no glyphs";
    if (hhea.length < 36) return "its hhea table is cut short";
    const std::uint32_t longMetrics = r.U16(hhea.offset + 34);
    if (longMetrics == 0) return "it has no glyph metrics";
    // Each long metric takes 4 bytes and each remaining glyph 2. Five glyphs with 3 long metrics
    // need 12 + 4 = 16 bytes.
    const std::uint64_t metricsBytes = 4ull * longMetrics + (numGlyphs > longMetrics ? 2ull * (numGlyphs - longMetrics) : 0);
    if (hmtx.length < metricsBytes) return "its glyph metrics are cut short";

    // The character map: every encoding record inside it, and a Unicode subtable in a format read here.
    if (cmap.length < 4) return "its character map is cut short";
    const std::uint32_t records = r.U16(cmap.offset + 2);
    if (4 + 8ull * records > cmap.length) return "its character map's records run past it";
    const std::uint32_t cmapEnd = cmap.offset + cmap.length;
    // From here on the map is written before the remaining checks, so a caller must not use it
    // when an error comes back.
    map = TrueTypeMap{};
    int best = 0;
    for (std::uint32_t i = 0; i < records; ++i) {
        const std::uint64_t rec = cmap.offset + 4 + 8ull * i;
        const std::uint32_t platform = r.U16(rec), encoding = r.U16(rec + 2), sub = r.U32(rec + 4);
        if (sub + 2ull > cmap.length) return "its character map points past itself";
        const std::uint32_t at = cmap.offset + sub;
        const int format = static_cast<int>(r.U16(at));
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode || (format != 4 && format != 12)) continue;
        // Every Unicode subtable in a supported format is checked, even one that won't be chosen,
        // and a bad one rejects the font.
        std::string problem = format == 4 ? CheckFormat4(r, at, cmapEnd) : CheckFormat12(r, at, cmapEnd);
        if (!problem.empty()) return problem;
        const int rank = format == 12 ? 2 : 1;  // the full map over the basic one
        // The strict comparison keeps the first subtable among those of equal rank.
        if (rank > best) {
            best = rank;
            map.offset = at;
            map.format = format;
        }
    }
    if (!best) return "it has no Unicode character map";
    map.numGlyphs = static_cast<int>(numGlyphs);

    // Glyph locations, then each glyph's data inside its place in the glyph table.
    const std::uint64_t entry = locFormat == 0 ? 2 : 4;
    // There is one more location than there are glyphs, since a glyph ends where the next begins.
    if (loca.length < entry * (numGlyphs + 1ull)) return "its glyph locations are cut short";
    std::vector<std::uint64_t> at(numGlyphs + 1ull);
    for (std::uint32_t g = 0; g <= numGlyphs; ++g) {
        const std::uint64_t e = loca.offset + entry * g;
        // The short format stores half the offset: a stored 50 means byte 100.
        at[g] = locFormat == 0 ? 2ull * r.U16(e) : r.U32(e);
        // Offsets that never fall are what let later code subtract a glyph's begin from its end
        // without wrapping.
        if (at[g] > glyf.length || (g > 0 && at[g] < at[g - 1])) return "a glyph lies outside the glyph table";
    }
    // 0 unvisited, 1 on the path, 2 done: a composite that reaches itself would recurse for ever.
    std::vector<std::uint8_t> state(numGlyphs, 0);
    std::vector<std::pair<std::uint32_t, std::uint64_t>> stack;  // glyph, offset of its next component
    for (std::uint32_t root = 0; root < numGlyphs; ++root) {
        if (state[root]) continue;
        // Visits one glyph: an empty or simple one is finished at once, while a composite stays
        // marked as on the path and is pushed for the loop below.
        auto enter = [&](std::uint32_t g) -> std::string {
            state[g] = 1;
            const std::uint64_t begin = glyf.offset + at[g], end = glyf.offset + at[g + 1];
            if (begin == end) {
                state[g] = 2;
                return "";
            }
            if (end - begin < 10) return "a glyph is cut short";
            const std::int32_t contours = r.I16(begin);
            if (contours >= 0) {
                if (!SimpleGlyphFits(r, begin, end, contours)) return "a glyph's outline runs past its data";
                state[g] = 2;
                return "";
            }
            stack.push_back({g, begin + 10});
            return "";
        };
        if (std::string p = enter(root); !p.empty()) return p;
        while (!stack.empty()) {
            // These refer into the stack, so they must not be used after enter, which may push and
            // move its storage.
            auto& [g, p] = stack.back();
            const std::uint64_t end = glyf.offset + at[g + 1];
            if (p == 0) {  // its components are all done
                state[g] = 2;
                stack.pop_back();
                continue;
            }
            if (p + 4 > end) return "a composite glyph is cut short";
            const std::uint32_t flags = r.U16(p), child = r.U16(p + 2);
            // A component has 4 fixed bytes, 2 or 4 of arguments and 0, 2, 4 or 8 of transform.
            // Flags 0x29 give 4 + 4 + 2 = 10 bytes, with another component to follow.
            std::uint64_t size = 4 + ((flags & 1) ? 4 : 2);
            size += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (p + size > end) return "a composite glyph is cut short";
            // The position is advanced before the child is entered, so the parent resumes at its
            // next component. Zero can mark the end because real positions lie past the font's
            // header.
            p = (flags & 0x20) ? p + size : 0;
            if (child >= numGlyphs) return "a composite glyph names a glyph the font lacks";
            if (state[child] == 1) return "a composite glyph contains itself";
            // A finished child is skipped, so a part shared by many composites is walked only
            // once.
            if (state[child] == 0)
                if (std::string problem = enter(child); !problem.empty()) return problem;
        }
    }
    return "";
}

int GlyphIndexOf(std::string_view bytes, const TrueTypeMap& map, std::uint32_t cp) {
    Reader r{bytes};
    int glyph = 0;
    if (map.format == 4) {
        if (cp > 0xFFFF) return 0;
        const std::uint32_t seg = r.U16(map.offset + 6) / 2;
        const std::uint32_t ends = map.offset + 14, starts = ends + 2 * seg + 2, deltas = starts + 2 * seg, ranges = deltas + 2 * seg;
        for (std::uint32_t i = 0; i < seg; ++i) {
            // Takes the first segment whose end reaches the character; if that one starts later,
            // the character falls in a gap and has no glyph.
            if (cp > r.U16(ends + 2 * i)) continue;
            const std::uint32_t start = r.U16(starts + 2 * i);
            if (cp < start) return 0;
            const std::uint32_t range = r.U16(ranges + 2 * i), delta = r.U16(deltas + 2 * i);
            if (range == 0) {
                // The sum wraps at 16 bits, which lets a delta act as negative: 65 + 65508 = 65573
                // becomes 37.
                glyph = static_cast<int>((cp + delta) & 0xFFFF);
            } else {
                const std::uint32_t id = r.U16(ranges + 2 * i + range + 2 * (cp - start));
                // An id of 0 means missing and stays 0; adding the delta would turn it into some
                // other glyph.
                glyph = id ? static_cast<int>((id + delta) & 0xFFFF) : 0;
            }
            break;
        }
    } else if (map.format == 12) {
        const std::uint32_t groups = r.U32(map.offset + 12);
        for (std::uint32_t i = 0; i < groups; ++i) {
            const std::uint64_t g = map.offset + 16 + 12ull * i;
            const std::uint32_t first = r.U32(g), last = r.U32(g + 4);
            if (cp < first || cp > last) continue;
            glyph = static_cast<int>(r.U32(g + 8) + (cp - first));
            break;
        }
    }
    // The map check bounds where ids are read, not their values, so an id outside the font becomes
    // 0 here.
    return glyph >= 0 && glyph < map.numGlyphs ? glyph : 0;
}

}  // namespace engine
