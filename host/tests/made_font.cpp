/*
 * Builds TrueType fonts in memory, byte by byte, for tests to hand to the host's font checks and
 * loader. Big-endian writers serve the glyph and character map builders, whose bytes font_of lays
 * out as tables behind a directory. The result goes to problem_of, which turns a refusal into
 * text, or to loaded_face, which passes it through a temporary file. The builders do not validate
 * what they are given, so a test can plant a malformed piece in a font.
 */
#include "made_font.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "error.h"
#include "font_check.h"

namespace made_font {

// High byte first, as TrueType stores numbers. Bits above the low 16 are dropped, so a negative
// value goes out in two's complement: -500 becomes FE 0C.
void add16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void add32(Bytes& b, uint32_t v) {
    add16(b, v >> 16);
    add16(b, v & 0xFFFF);
}
// Overwrites without growing the buffer, so b must already hold at + 2 bytes.
void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}

const Contours SQUARE = {{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}};

Bytes simple_glyph(const Contours& contours) {
    Bytes b;
    add16(b, static_cast<uint32_t>(contours.size()));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& contour : contours) {
        for (const Point& p : contour) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
            y1 = std::max(y1, p.y);
        }
    }
    for (int v : {x0, y0, x1, y1}) add16(b, static_cast<uint16_t>(v));
    uint32_t end = 0;
    // Each entry is the index of a contour's last point, counted through the whole glyph: two
    // contours of four points give 3 and 7.
    for (const auto& contour : contours)
        add16(b, (end += static_cast<uint32_t>(contour.size())) - 1);
    add16(b, 0);  // no instructions
    for (const auto& contour : contours) {
        for (const Point& p : contour) b.push_back(p.on_curve ? 1 : 0);
    }
    for (const bool vertical : {false, true}) {
        // Starts again for each axis but runs on between contours, since a contour's first point
        // is relative to the previous contour's last. SQUARE gives x deltas 0, 0, 1000, 0 and y
        // deltas 0, 1000, 0, -1000.
        int at = 0;
        for (const auto& contour : contours) {
            for (const Point& p : contour) {
                const int v = vertical ? p.y : p.x;
                add16(b, static_cast<uint16_t>(v - at));
                at = v;
            }
        }
    }
    return b;
}

Bytes compound_glyph(const std::vector<Component>& parts, const std::vector<int>& box) {
    Bytes b;
    add16(b, 0xFFFF);  // -1 contours: a compound glyph
    for (int v : box) add16(b, static_cast<uint16_t>(v));
    for (size_t i = 0; i < parts.size(); ++i) {
        const Component& c = parts[i];
        // A reader expects another component while this bit is set, so it is added to all but the
        // last.
        add16(b, c.flags | (i + 1 < parts.size() ? MORE_COMPONENTS : 0));
        add16(b, c.glyph);
        add16(b, static_cast<uint16_t>(c.dx));
        add16(b, static_cast<uint16_t>(c.dy));
        if (c.flags & HAS_SCALE) add16(b, static_cast<uint16_t>(c.scale));
    }
    return b;
}

Bytes map_of(const Bytes& subtable) {
    Bytes cmap;
    add16(cmap, 0);   // version
    add16(cmap, 1);   // one subtable:
    add16(cmap, 3);   // Windows,
    add16(cmap, 1);   // Unicode
    add32(cmap, 12);  // right after this record
    cmap.insert(cmap.end(), subtable.begin(), subtable.end());
    return cmap;
}

Bytes format6_map(uint32_t glyphs) {
    Bytes map;
    add16(map, 6);
    add16(map, 10 + 2 * glyphs);
    add16(map, 0);
    add16(map, '0');
    add16(map, glyphs);
    for (uint32_t g = 0; g < glyphs; ++g) add16(map, g);
    return map_of(map);
}

Bytes font_of(const std::vector<Bytes>& glyphs, const Bytes& cmap_given,
              const std::vector<Table>& more) {
    const auto count = static_cast<uint32_t>(glyphs.size());
    Bytes head(54, 0);
    put16(head, 18, 2048);  // units per em
    put16(head, 50, 1);     // 32-bit glyph offsets
    Bytes maxp;
    add32(maxp, 0x00005000u);
    add16(maxp, count);
    Bytes hhea(36, 0);
    put16(hhea, 4, 1900);
    put16(hhea, 6, static_cast<uint16_t>(-500));
    put16(hhea, 34, count);
    Bytes hmtx;
    // The advance fills the high half and a zero side bearing the low half; hhea's count at offset
    // 34 promises one such record a glyph.
    for (uint32_t g = 0; g < count; ++g) add32(hmtx, 1200u << 16);
    const Bytes cmap = cmap_given.empty() ? format6_map(count) : cmap_given;
    Bytes loca, glyf;
    for (const Bytes& g : glyphs) {
        add32(loca, static_cast<uint32_t>(glyf.size()));
        glyf.insert(glyf.end(), g.begin(), g.end());
        while (glyf.size() % 4) glyf.push_back(0);
    }
    // One offset more than there are glyphs: a glyph's length is the difference between
    // neighbours, so an empty glyph has two equal offsets.
    add32(loca, static_cast<uint32_t>(glyf.size()));

    std::vector<std::pair<const char*, const Bytes*>> tables = {
        {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}};
    for (const Table& t : more) tables.emplace_back(t.tag, &t.bytes);
    Bytes font;
    add32(font, 0x00010000u);
    add16(font, static_cast<uint32_t>(tables.size()));
    for (int i = 0; i < 3; ++i) add16(font, 0);
    // Table data starts after the 12-byte header and 16 bytes a table: with the seven standard
    // ones, at 124.
    auto offset = static_cast<uint32_t>(12 + 16 * tables.size());
    for (const auto& [tag, table] : tables) {
        font.insert(font.end(), tag, tag + 4);
        add32(font, 0);
        add32(font, offset);
        add32(font, static_cast<uint32_t>(table->size()));
        // This rounding must match the padding written below, or later offsets would miss their
        // tables: head's 54 bytes take up 56.
        offset += static_cast<uint32_t>((table->size() + 3) / 4 * 4);
    }
    for (const auto& [tag, table] : tables) {
        font.insert(font.end(), table->begin(), table->end());
        while (font.size() % 4) font.push_back(0);
    }
    return font;
}

std::string problem_of(const Bytes& font) {
    try {
        host::check_font_tables(font);
    } catch (const host::Error& e) {
        return e.message;
    }
    return "";
}

std::unique_ptr<host::FontFace> loaded_face(const Bytes& font, const std::string& name) {
    const std::string path = (std::filesystem::path(testing::TempDir()) /
                              (name + "_" + std::to_string(getpid()) + ".ttf"))
                                 .string();
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before load opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()),
               static_cast<std::streamsize>(font.size()));
    std::unique_ptr<host::FontFace> face = host::FontFace::load(path);
    std::filesystem::remove(path);
    return face;
}

}  // namespace made_font
