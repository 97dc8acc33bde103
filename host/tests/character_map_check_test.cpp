// Character maps the font library cannot look codes up in safely: refused with
// what is wrong before it reads them, in fonts made here.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "error.h"
#include "font_check.h"
#include "made_font.h"

namespace {

using namespace made_font;

// A run of character codes, both ends included. The last field has two meanings: format4 writes it
// as the amount added to a code to give its glyph, format12 as the glyph of the first code.
struct Segment {
    uint32_t first, last, delta;
};

// A format 4 subtable of the segments, then the closing one at 0xFFFF, with the
// search fields the format derives from their count.
Bytes format4(std::vector<Segment> segments) {
    // The closing segment maps 0xFFFF to glyph 0, as 0xFFFF + 1 wraps round in 16 bits.
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const auto n = static_cast<uint32_t>(segments.size());
    // For one given segment n is 2, so the selector is 1, the search range 2 << 1 = 4 and the
    // remaining shift 2 * 2 - 4 = 0.
    const auto selector = static_cast<uint32_t>(std::floor(std::log2(n)));
    Bytes b;
    add16(b, 4);
    // 14 bytes of header, 2 of padding and four arrays of 2 bytes per segment: 32 bytes when n is
    // 2.
    add16(b, 16 + 8 * n);
    add16(b, 0);
    add16(b, 2 * n);
    add16(b, 2u << selector);
    add16(b, selector);
    add16(b, 2 * n - (2u << selector));
    for (const Segment& s : segments) add16(b, s.last);
    add16(b, 0);
    for (const Segment& s : segments) add16(b, s.first);
    // Deltas work modulo 65536, so 0x10000 - '0' takes '0' to glyph 0 and '2' to glyph 2.
    for (const Segment& s : segments) add16(b, s.delta & 0xFFFF);
    // A range offset of zero means the glyph comes from the delta alone.
    for (size_t i = 0; i < segments.size(); ++i) add16(b, 0);
    return b;
}

// A format 12 subtable of groups (first code, last code, first glyph).
Bytes format12(const std::vector<Segment>& groups, uint32_t counted) {
    Bytes b;
    add16(b, 12);
    add16(b, 0);
    add32(b, 16 + 12 * static_cast<uint32_t>(groups.size()));
    add32(b, 0);
    // The count is the caller's and the length above is the true one, so a test can make the two
    // disagree.
    add32(b, counted);
    for (const Segment& g : groups) {
        add32(b, g.first);
        add32(b, g.last);
        add32(b, g.delta);
    }
    return b;
}

// The length is both written in the header and used to cut the bytes: 262 holds 6 of header and
// all 256 codes, while 100 stops after 94 codes.
Bytes format0(uint32_t length, uint8_t glyph_of_a) {
    Bytes b;
    add16(b, 0);
    add16(b, length);
    add16(b, 0);
    for (int c = 0; c < 256 && b.size() < length; ++c) b.push_back(c == 'A' ? glyph_of_a : 0);
    return b;
}

// Takes the bytes by value, so a case can damage its own copy and leave the shared map as it was.
Bytes with(Bytes b, size_t at, uint32_t v) {
    put16(b, at, v);
    return b;
}

TEST(CharacterMapCheck, DamagedMapsAreRefusedWithWhatIsWrong) {
    const std::vector<Bytes> glyphs(3, simple_glyph(SQUARE));
    const Bytes to_glyphs = format4({{'0', '2', 0x10000u - '0'}});
    // The 14 bytes of header, the end, start and delta arrays of 2 bytes for each of two segments,
    // and the padding: 28, where the first range offset stands in the 32-byte subtable.
    const size_t range_offsets = 14 + 6 * 2 + 2;  // of the two segments
    struct Case {
        const char* name;
        Bytes cmap;
        std::string problem;
    };
    // An empty problem marks a map that must be accepted, so each format the check takes has a
    // good case beside its damaged ones. The offsets of 12 skip the table's own header and its one
    // encoding record, to reach the format 6 subtable's entry count at 8 and first glyph at 10.
    const Case cases[] = {
        {"format 6", format6_map(3), ""},
        {"format 4", map_of(to_glyphs), ""},
        {"format 12", map_of(format12({{'0', '2', 0}}, 1)), ""},
        {"format 0", map_of(format0(262, 2)), ""},
        {"format 6 past the glyphs", with(format6_map(3), 12 + 10, 9),
         "the character map maps code 48 to glyph 9 of a font of 3 glyphs"},
        {"format 6 longer than its table", with(format6_map(3), 12 + 8, 200),
         "the character map reads past the end of the table \"cmap\""},
        {"format 4 past the glyphs", map_of(format4({{'0', '2', 100 - '0'}})),
         "the character map maps code 48 to glyph 100 of a font of 3 glyphs"},
        {"format 4 searching past its table", map_of(with(with(to_glyphs, 8, 0xFFFF), 10, 15)),
         "the character map reads past the end of the table \"cmap\""},
        {"format 4 ranging past its table", map_of(with(to_glyphs, range_offsets, 0xFFF0)),
         "the character map reads past the end of the table \"cmap\""},
        {"format 12 counting more groups than it holds",
         map_of(format12({{'0', '2', 0}}, 0x10000000)),
         "the character map counts more groups than the table \"cmap\" holds"},
        {"format 12 past the glyphs", map_of(format12({{'0', '2', 0xFFFFFFF0u}}, 1)),
         "the character map maps code 48 to glyph 4294967280 of a font of 3 glyphs"},
        {"format 0 past the glyphs", map_of(format0(262, 7)),
         "the character map maps code 65 to glyph 7 of a font of 3 glyphs"},
        {"format 0 longer than its table", map_of(with(format0(100, 0), 2, 262)),
         "the character map reads past the end of the table \"cmap\""},
        {"format 2", map_of(with(format0(262, 0), 0, 2)),
         "the character map is of format 2, which the font library cannot read"},
    };
    // The trace names the failing case, since all of them share one expectation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(problem_of(font_of(glyphs, c.cmap)), c.problem);
    }
}

}  // namespace
