/*
 * Walks a TrueType file from its header down to its outlines and throws an Error at the first
 * offset, count or size that does not fit. Headers go through a bounds-checked big-endian reader,
 * and the table directory is measured before a search runs over it. The glyph count then bounds
 * hmtx and loca, the offsets gathered from loca feed the outline check, and the glyphs the
 * character map yields decide whose pair kerning is examined.
 */
#include "font_check.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "character_map_check.h"
#include "error.h"
#include "glyph_check.h"
#include "pair_kerning_check.h"
#include "text_format.h"

namespace host {
namespace {

[[noreturn]] void broken(const std::string& why) { throw Error{.message = why}; }

// Positions are 64-bit, so adding a table offset from the file to a field offset does not wrap
// before the comparison with the size.
struct Bytes {
    std::span<const uint8_t> b;
    uint32_t u16(uint64_t at) const {
        if (at + 2 > b.size()) broken("it ends inside its headers");
        return static_cast<uint32_t>(b[at] << 8 | b[at + 1]);
    }
    uint32_t u32(uint64_t at) const {
        if (at + 4 > b.size()) broken("it ends inside its headers");
        return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
    }
};

struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
};

}  // namespace

void check_font_tables(std::span<const uint8_t> file) {
    const Bytes f{file};
    uint64_t face = 0;
    if (f.u32(0) == 0x74746366u) {  // 'ttcf': a collection; its first face is used
        if (f.u32(8) == 0) broken("the collection holds no face");
        face = f.u32(12);
    }
    const uint32_t version = f.u32(face);
    if (version != 0x00010000u && version != 0x74727565u /* 'true' */) {
        broken("it is not a TrueType font (no TrueType outlines)");
    }
    const uint32_t count = f.u16(face + 4);
    // The search below compares tags in the raw bytes, so all records must lie in the file first:
    // 10 tables of a face at 0 need 12 + 160 = 172 bytes.
    if (face + 12 + 16ull * count > file.size())
        broken("its table directory reaches past the end of the file");
    // Takes the first record with the tag. An absent table gives nullopt, but one that runs past
    // the file throws, even where the table is optional.
    auto find = [&](const char* tag) -> std::optional<Table> {
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t record = face + 12 + 16ull * i;
            if (std::memcmp(file.data() + record, tag, 4) != 0) continue;
            const Table t{f.u32(record + 8), f.u32(record + 12)};
            if (t.offset + t.length > file.size()) {
                broken(std::string("the table ") + in_quotes(tag) +
                       " reaches past the end of the file");
            }
            return t;
        }
        return std::nullopt;
    };
    auto need = [&](const char* tag, uint64_t at_least) {
        const std::optional<Table> t = find(tag);
        if (!t) broken(std::string("it has no ") + in_quotes(tag) + " table");
        if (t->length < at_least)
            broken(std::string("the table ") + in_quotes(tag) + " is too short");
        return *t;
    };
    // The least lengths cover the fields read below, such as the 16-bit count at 34 in hhea's 36
    // bytes. A least length of 0 asks for presence alone; those sizes are compared with the glyph
    // count later.
    const Table head = need("head", 54);
    const Table maxp = need("maxp", 6);
    const Table hhea = need("hhea", 36);
    const Table hmtx = need("hmtx", 0);
    const Table cmap = need("cmap", 4);
    const Table loca = need("loca", 0);
    const Table glyf = need("glyf", 0);

    const uint32_t glyphs = f.u16(maxp.offset + 4);
    const uint32_t metrics = f.u16(hhea.offset + 34);
    if (metrics == 0 || metrics > glyphs)
        broken("the table \"hhea\" counts " + std::to_string(metrics) + " metrics");
    // A full metric takes 4 bytes and each glyph beyond them 2: 3 metrics for 5 glyphs need 12 + 4
    // = 16 bytes. The test above keeps the subtraction from wrapping.
    if (4ull * metrics + 2ull * (glyphs - metrics) > hmtx.length)
        broken("the table \"hmtx\" is too short");
    // Text is sized by the face's line, ascent to descent: a face without one
    // would be scaled by a division by zero.
    const int32_t ascent = static_cast<int16_t>(f.u16(hhea.offset + 4));
    const int32_t descent = static_cast<int16_t>(f.u16(hhea.offset + 6));
    if (ascent - descent <= 0) {
        broken("the table \"hhea\" gives the face no line height (ascent " +
               std::to_string(ascent) + ", descent " + std::to_string(descent) + ")");
    }

    const uint32_t long_offsets = f.u16(head.offset + 50);
    if (long_offsets > 1) broken("the table \"head\" names an unknown glyph offset format");
    const uint64_t entry = long_offsets ? 4 : 2;
    // There is one entry more than there are glyphs, as the last marks the end of the last glyph.
    if ((glyphs + 1ull) * entry > loca.length) broken("the table \"loca\" is too short");
    std::vector<uint64_t> glyph_offsets;
    glyph_offsets.reserve(glyphs + 1ull);
    for (uint64_t g = 0; g <= glyphs; ++g) {
        const uint64_t at = loca.offset + g * entry;
        // Short entries hold half the offset: 100 stands for byte 200.
        const uint64_t offset = long_offsets ? f.u32(at) : 2ull * f.u16(at);
        // Offsets may repeat (an empty glyph) but not fall, since the outline check takes a
        // glyph's length as the difference of two neighbours.
        if (offset < (glyph_offsets.empty() ? 0 : glyph_offsets.back()) || offset > glyf.length) {
            broken("glyph " + std::to_string(g) + " lies outside the table \"glyf\"");
        }
        glyph_offsets.push_back(offset);
    }

    const uint32_t subtables = f.u16(cmap.offset + 2);
    if (4ull + 8ull * subtables > cmap.length)
        broken("the table \"cmap\" is too short for its subtables");
    for (uint32_t i = 0; i < subtables; ++i) {
        const uint64_t offset = f.u32(cmap.offset + 4 + 8ull * i + 4);
        if (offset + 4 > cmap.length) broken("a subtable of \"cmap\" lies past the table's end");
    }
    const std::vector<uint32_t> drawn =
        check_character_map(file.subspan(cmap.offset, cmap.length), glyphs);

    const std::optional<Table> kern = find("kern");
    if (kern && kern->length >= 18) {
        const uint64_t pairs = f.u16(kern->offset + 10);
        // Pairs take 6 bytes each from byte 18 on: 10 pairs need 78 bytes.
        if (18 + 6 * pairs > kern->length) broken("the table \"kern\" is too short for its pairs");
    }
    auto bytes_of = [&](const std::optional<Table>& t) -> std::optional<std::span<const uint8_t>> {
        if (!t) return std::nullopt;
        return file.subspan(t->offset, t->length);
    };
    check_pair_kerning(bytes_of(find("GPOS")), bytes_of(kern), drawn);

    check_glyph_outlines(file.subspan(glyf.offset, glyf.length), glyph_offsets,
                         static_cast<uint32_t>(ascent - descent));
}

}  // namespace host
