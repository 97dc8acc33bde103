#pragma once

// TrueType fonts made in the tests, a few glyphs each, with just the tables the
// host's font library reads: glyphs and character maps built here, so that a
// test shows the one fault it is about.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts.h"

namespace made_font {

using Bytes = std::vector<uint8_t>;

void add16(Bytes& b, uint32_t v);
void add32(Bytes& b, uint32_t v);
void put16(Bytes& b, size_t at, uint32_t v);

struct Point {
    int x, y;
    bool on_curve = true;
};
using Contours = std::vector<std::vector<Point>>;

// A glyph of contours, every coordinate a 16-bit delta; its box holds its points and 0.
Bytes simple_glyph(const Contours& contours);
// A square of 1000 units from (0, 0).
extern const Contours SQUARE;

constexpr uint32_t ARGS_ARE_WORDS = 0x01, ARGS_ARE_XY_VALUES = 0x02, HAS_SCALE = 0x08,
                   MORE_COMPONENTS = 0x20;

struct Component {
    uint32_t glyph;
    int dx = 0, dy = 0;
    uint32_t flags = ARGS_ARE_WORDS | ARGS_ARE_XY_VALUES;
    int scale = 0;  // in 1/16384, when flags has HAS_SCALE
};
// The box is the glyph's header, which the library sizes its bitmap by.
Bytes compound_glyph(const std::vector<Component>& parts,
                     const std::vector<int>& box = {0, 0, 0, 0});

// A character map of one Windows Unicode subtable, format 6, mapping code '0'
// on to glyph 0 on, one code a glyph.
Bytes format6_map(uint32_t glyphs);
// The same with the given subtable (its format first).
Bytes map_of(const Bytes& subtable);

// A table of the font beside those the library needs, as its tag and bytes.
struct Table {
    const char* tag;
    Bytes bytes;
};

// A font of the glyphs as given, a line of 2400 units (ascent 1900, descent
// -500), each glyph 1200 units wide, with the character map given (by default
// format6_map of its glyphs) and the tables given after the others.
Bytes font_of(const std::vector<Bytes>& glyphs, const Bytes& cmap = {},
              const std::vector<Table>& more = {});

// What the host's font checks refuse the font with, or "" when they take it.
std::string problem_of(const Bytes& font);

// The font as the host loads a font file: written to a file of the test's own
// (`name` and the process id), loaded, and the file removed.
std::unique_ptr<host::FontFace> loaded_face(const Bytes& font, const std::string& name);

}  // namespace made_font
