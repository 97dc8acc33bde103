// Pair kerning the font library cannot read safely for the glyphs the host
// draws: refused with what is wrong before it reads it, in fonts made here. The
// good tables are shown to be read, by the kerning they give.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "error.h"
#include "fonts.h"
#include "made_font.h"

namespace {

using namespace made_font;

// A GPOS table of one pair adjustment lookup holding `subtable`.
Bytes gpos_of(const Bytes& subtable, uint32_t lookup_list = 10) {
    Bytes b;
    add16(b, 1);  // version 1.0
    add16(b, 0);
    add16(b, 0);  // no scripts
    add16(b, 0);  // no features
    add16(b, lookup_list);
    add16(b, 1);  // one lookup,
    add16(b, 4);  // right after the list
    add16(b, 2);  // pair adjustment
    add16(b, 0);
    add16(b, 1);  // one subtable,
    add16(b, 8);  // right after the lookup
    b.insert(b.end(), subtable.begin(), subtable.end());
    return b;
}

// Format 1: glyph 0 then glyph 1 moves glyph 1 by `advance`.
struct PairSet {
    uint32_t pair_set_count = 1, pair_set_offset = 18, coverage_count = 1, pairs = 1;
    int advance = -300;
};
Bytes pairs_of(const PairSet& p) {
    Bytes b;
    for (uint32_t v : {1u, 12u, 4u, 0u, p.pair_set_count, p.pair_set_offset}) add16(b, v);
    for (uint32_t v : {1u, p.coverage_count, 0u}) add16(b, v);  // coverage: glyph 0
    for (uint32_t v : {p.pairs, 1u, static_cast<uint32_t>(p.advance) & 0xFFFF}) add16(b, v);
    return b;
}

// Format 2: glyph 0 in class 1 of the first glyphs, glyphs 0 to 2 in class 1 of
// the second; the class records of 2 x 2 classes, class 1 then 1 giving `advance`.
struct Classes {
    uint32_t class2_count = 2;  // as the subtable counts them; it holds records for 2
    uint32_t ranges = 1;
    int advance = -500;
};
Bytes classes_of(const Classes& c) {
    Bytes b;
    const uint32_t records = 16 + 2 * 2 * 2;
    for (uint32_t v : {2u, records, 4u, 0u, records + 6, records + 14, 2u, c.class2_count})
        add16(b, v);
    for (uint32_t i = 0; i < 2 * 2; ++i) add16(b, i == 3 ? c.advance & 0xFFFF : 0);
    for (uint32_t v : {1u, 1u, 0u}) add16(b, v);      // coverage: glyph 0
    for (uint32_t v : {1u, 0u, 1u, 1u}) add16(b, v);  // class def 1: glyph 0 is class 1
    for (uint32_t v : {2u, c.ranges, 0u, 2u, 1u})
        add16(b, v);  // class def 2: glyphs 0-2 are class 1
    return b;
}

// What the face kerns '0' before '1' by, at 2400 pixels a line: one pixel a unit.
double kerning_of(const Bytes& font) {
    return loaded_face(font, "host_kerning")->at_height(2400).kerning('0', '1');
}

TEST(PairKerningCheck, DamagedKerningIsRefusedWithWhatIsWrong) {
    const std::vector<Bytes> glyphs(3, simple_glyph(SQUARE));
    const std::string past_gpos = "the table \"GPOS\" is read past its end by its pair kerning";
    struct Case {
        const char* name;
        Table table;
        std::string problem;
    };
    const Case cases[] = {
        {"pairs", {"GPOS", gpos_of(pairs_of({}))}, ""},
        {"classes", {"GPOS", gpos_of(classes_of({}))}, ""},
        {"the lookup list past the table", {"GPOS", gpos_of(pairs_of({}), 0xFF00)}, past_gpos},
        {"a coverage longer than the table",
         {"GPOS", gpos_of(pairs_of({.coverage_count = 5000}))},
         past_gpos},
        {"a pair set past the table",
         {"GPOS", gpos_of(pairs_of({.pair_set_offset = 0xFFF0}))},
         past_gpos},
        {"more pairs than the table holds",
         {"GPOS", gpos_of(pairs_of({.pairs = 1000}))},
         past_gpos},
        {"class records past the table",
         {"GPOS", gpos_of(classes_of({.class2_count = 300}))},
         past_gpos},
        {"more class ranges than the table holds",
         {"GPOS", gpos_of(classes_of({.ranges = 999}))},
         past_gpos},
        {"a kern table too short for its header",
         {"kern", Bytes{0, 0, 0}},
         "the table \"kern\" is read past its end by its pair kerning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(problem_of(font_of(glyphs, {}, {c.table})), c.problem);
    }
    EXPECT_EQ(kerning_of(font_of(glyphs, {}, {cases[0].table})), -300);
    EXPECT_EQ(kerning_of(font_of(glyphs, {}, {cases[1].table})), -500);
}

}  // namespace
