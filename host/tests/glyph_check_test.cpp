// Glyph outlines the font library cannot draw safely: refused with what is wrong
// before it reads them, in fonts made here; the Debian faces the host uses must
// all pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "error.h"
#include "font_check.h"
#include "fonts.h"
#include "glyph_check.h"
#include "made_font.h"

namespace {

using namespace made_font;

// Each compound glyph i of the chain holds glyph i + 1; the last is a square.
std::vector<Bytes> chain_of(uint32_t compounds) {
    // The result has one glyph more than asked for: chain_of(3) gives compounds 0, 1 and 2 and the
    // square as glyph 3.
    std::vector<Bytes> glyphs;
    for (uint32_t g = 0; g < compounds; ++g) glyphs.push_back(compound_glyph({{.glyph = g + 1}}));
    glyphs.push_back(simple_glyph(SQUARE));
    return glyphs;
}

// One contour of many points. They wrap to a new height after 1000, so point 39999 lies at (999,
// 39): the count grows large while the coordinates stay small, and only the limit on points can be
// hit.
std::vector<std::vector<Point>> points_in_a_row(int count) {
    std::vector<Point> row;
    for (int i = 0; i < count; ++i) row.push_back({i % 1000, i / 1000});
    return {row};
}

TEST(GlyphCheck, DamagedGlyphsAreRefusedWithWhatIsWrong) {
    const Bytes square = simple_glyph(SQUARE);
    Bytes out_of_order = simple_glyph({{{0, 0}, {0, 10}, {10, 0}}, {{20, 20}, {20, 30}, {30, 20}}});
    put16(out_of_order, 10, 5);  // the first contour ends where the second does
    // Six contours, and bytes for the end points of three.
    const Bytes many_contours = {0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3};
    Bytes truncated = square;
    truncated.resize(truncated.size() - 3);
    Bytes long_instructions = square;
    put16(long_instructions, 12, 4000);
    Bytes too_many_points = square;
    put16(too_many_points, 10, 0xFFFF);
    const Bytes big = simple_glyph(points_in_a_row(40000));
    const Bytes wide = simple_glyph({{{0, 0}, {0, 1000}, {20000, 1000}}});

    struct Case {
        const char* name;
        std::vector<Bytes> glyphs;
        std::string problem;
    };
    const Case cases[] = {
        {"a square and a compound of two squares",
         {square, compound_glyph({{.glyph = 0}, {.glyph = 0, .dx = 1200}})},
         ""},
        {"an empty glyph", {Bytes{}, square}, ""},
        {"three chained compounds", chain_of(3), ""},
        {"a compound moved to the edge of the range",
         {wide, compound_glyph({{.glyph = 0, .dx = 12000}})},
         ""},
        {"a header cut short", {square, Bytes{0, 1, 0, 0}}, "glyph 1 is too short for its header"},
        {"contour ends out of order",
         {square, out_of_order},
         "glyph 1 has its contour end points out of order"},
        {"more contours than bytes",
         {many_contours},
         "glyph 0 has more contours than its bytes hold"},
        {"coordinates cut short", {truncated}, "glyph 0 has more points than its bytes hold"},
        {"instructions past the end",
         {long_instructions},
         "glyph 0 has more points than its bytes hold"},
        {"a contour ending at point 65535",
         {too_many_points},
         "glyph 0 has more than 65535 points"},
        {"a last contour of one point off the curve",
         {simple_glyph({{{0, 0}, {0, 10}, {10, 0}}, {{5, 5, false}}})},
         "glyph 0 ends in a contour of one point off the curve"},
        {"a component placed by matching points",
         {square, compound_glyph({{.glyph = 0, .flags = ARGS_ARE_WORDS}})},
         "glyph 1 places a component by matching points"},
        {"a component past the last glyph",
         {square, compound_glyph({{.glyph = 9}})},
         "glyph 1 names glyph 9 of a font of 2 glyphs"},
        {"a compound holding itself",
         {square, compound_glyph({{.glyph = 0}, {.glyph = 1}})},
         "glyph 1 contains itself"},
        {"two compounds holding each other",
         {compound_glyph({{.glyph = 1}}), compound_glyph({{.glyph = 0}})},
         "glyph 0 contains itself"},
        {"components cut short",
         {square,
          [] {
              Bytes b = compound_glyph({{.glyph = 0}});
              b.resize(b.size() - 4);  // what the font's padding does not fill
              return b;
          }()},
         "glyph 1 has more components than its bytes hold"},
        {"a chain one compound too deep", chain_of(host::MAX_COMPONENT_DEPTH + 1),
         "glyph 0 nests its components more than 16 deep"},
        {"a compound of more than 65535 points",
         {big, compound_glyph({{.glyph = 0}, {.glyph = 0, .dy = 100}})},
         "glyph 1 holds more than 65535 points or contours with its components"},
        {"a component moved past the range",
         {wide, compound_glyph({{.glyph = 0, .dx = 12800}})},
         "glyph 1 moves a component past the 16-bit coordinate range"},
        {"a glyph taller than 16 lines of the face (2400 units each)",
         {simple_glyph({{{0, -20000}, {0, 20000}, {10, 0}}})},
         "glyph 0 is larger than 16 lines of the face"},
        {"a component scaled past the range",
         {wide, compound_glyph({{.glyph = 0,
                                 .flags = ARGS_ARE_WORDS | ARGS_ARE_XY_VALUES | HAS_SCALE,
                                 .scale = 0x7FFF}})},
         "glyph 1 moves a component past the 16-bit coordinate range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(problem_of(font_of(c.glyphs)), c.problem);
    }
}

// The cases above only mean something if the made fonts are ones the library
// reads and draws.
TEST(GlyphCheck, AMadeFontDrawsItsCompoundGlyphs) {
    const Bytes font =
        font_of({simple_glyph(SQUARE),
                 compound_glyph({{.glyph = 0}, {.glyph = 0, .dx = 1200}}, {0, 0, 2200, 1000})});
    const std::unique_ptr<host::FontFace> face = loaded_face(font, "host_glyph_check");
    // At 24 pixels a square of 1000 units is 10 pixels wide; the compound's second
    // square lies 12 pixels to the right of its first.
    const host::SizedFont::Glyph& both = face->at_height(24).glyph('1');
    ASSERT_EQ(both.width, 22);
    const size_t middle_row = static_cast<size_t>(both.height / 2) * 22;
    EXPECT_EQ(both.coverage[middle_row + 5], 255);
    EXPECT_EQ(both.coverage[middle_row + 11], 0);
    EXPECT_EQ(both.coverage[middle_row + 17], 255);
}

TEST(GlyphCheck, TheDebianFacesPass) {
    int checked = 0;
    for (const char* dir :
         {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu"}) {
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".ttf") continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream f(entry.path(), std::ios::binary);
            const Bytes bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
            EXPECT_EQ(problem_of(bytes), "");
            ++checked;
        }
    }
    if (checked == 0) GTEST_SKIP() << "no Debian fonts installed";
}

}  // namespace
