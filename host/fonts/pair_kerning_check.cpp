#include "pair_kerning_check.h"

#include <algorithm>
#include <string>

#include "error.h"
#include "text_format.h"

namespace host {
namespace {

// A table's bytes as the library reads them, every read inside the table.
struct TableBytes {
    std::span<const uint8_t> b;
    const char* tag;
    void need(uint64_t at, uint64_t bytes) const {
        if (at + bytes > b.size()) {
            throw Error{.message = std::string("the table ") + in_quotes(tag) +
                                   " is read past its end by its pair kerning"};
        }
    }
    uint32_t u16(uint64_t at) const {
        need(at, 2);
        return static_cast<uint32_t>(b[at] << 8 | b[at + 1]);
    }
};

// The library's binary search over `count` records of `size` bytes from `at`,
// each holding a first and last glyph at its start (the same one twice for
// records of a single glyph): the record holding `glyph`, found as the library
// finds it, so that a damaged, unsorted array leads where it leads the library.
// The whole array must lie in the table.
std::optional<uint64_t> search_records(const TableBytes& t, uint64_t at, uint64_t count,
                                       uint64_t size, bool ranges, uint32_t glyph) {
    t.need(at, count * size);
    int64_t low = 0, high = static_cast<int64_t>(count) - 1;
    while (low <= high) {
        const int64_t middle = (low + high) >> 1;
        const uint64_t record = at + size * static_cast<uint64_t>(middle);
        const uint32_t first = t.u16(record), last = ranges ? t.u16(record + 2) : first;
        if (glyph < first) {
            high = middle - 1;
        } else if (glyph > last) {
            low = middle + 1;
        } else {
            return static_cast<uint64_t>(middle);
        }
    }
    return std::nullopt;
}

// The coverage index of `glyph`, or nothing.
std::optional<uint64_t> coverage_index(const TableBytes& t, uint64_t coverage, uint32_t glyph) {
    const uint32_t format = t.u16(coverage);
    if (format != 1 && format != 2) return std::nullopt;
    const uint64_t count = t.u16(coverage + 2);
    const std::optional<uint64_t> found =
        search_records(t, coverage + 4, count, format == 1 ? 2 : 6, format == 2, glyph);
    if (!found || format == 1) return found;
    const uint64_t range = coverage + 4 + 6 * *found;
    return t.u16(range + 4) + glyph - t.u16(range);
}

// The class of `glyph`, reading what the library reads; negative for a format
// it does not read.
int64_t glyph_class(const TableBytes& t, uint64_t class_def, uint32_t glyph) {
    const uint32_t format = t.u16(class_def);
    if (format == 1) {
        const uint32_t first = t.u16(class_def + 2), count = t.u16(class_def + 4);
        return glyph >= first && glyph < first + count
                   ? t.u16(class_def + 6 + 2ull * (glyph - first))
                   : 0;
    }
    if (format == 2) {
        const uint64_t ranges = t.u16(class_def + 2);
        const std::optional<uint64_t> found =
            search_records(t, class_def + 4, ranges, 6, true, glyph);
        return found ? t.u16(class_def + 4 + 6 * *found + 4) : 0;
    }
    return -1;
}

// One pair adjustment subtable, for every first and second glyph.
void check_pair_subtable(const TableBytes& t, uint64_t table, const std::vector<uint32_t>& glyphs) {
    const uint32_t format = t.u16(table);
    const uint64_t coverage = table + t.u16(table + 2);
    for (const uint32_t first : glyphs) {
        const std::optional<uint64_t> index = coverage_index(t, coverage, first);
        if (!index || (format != 1 && format != 2)) continue;
        // Only advances of the first glyph are read; other value formats end the lookup.
        if (t.u16(table + 4) != 4 || t.u16(table + 6) != 0) continue;
        if (format == 1) {
            const uint32_t pair_sets = t.u16(table + 8);
            const uint64_t pair_set = table + t.u16(table + 10 + 2ull * *index);
            const uint64_t pairs = t.u16(pair_set);
            if (*index < pair_sets) t.need(pair_set + 2, pairs * 4);
            continue;
        }
        const uint64_t class_def1 = table + t.u16(table + 8),
                       class_def2 = table + t.u16(table + 10);
        const int64_t class1 = glyph_class(t, class_def1, first);
        const int64_t class1_count = t.u16(table + 12), class2_count = t.u16(table + 14);
        for (const uint32_t second : glyphs) {
            const int64_t class2 = glyph_class(t, class_def2, second);
            if (class1 < 0 || class1 >= class1_count || class2 < 0 || class2 >= class2_count)
                continue;
            t.need(table + 16 + 2 * static_cast<uint64_t>(class1 * class2_count + class2), 2);
        }
    }
}

void check_gpos(const TableBytes& t, const std::vector<uint32_t>& glyphs) {
    if (t.u16(0) != 1 || t.u16(2) != 0) return;  // a version the library does not read
    const uint64_t lookup_list = t.u16(8);
    const uint64_t lookups = t.u16(lookup_list);
    for (uint64_t i = 0; i < lookups; ++i) {
        const uint64_t lookup = lookup_list + t.u16(lookup_list + 2 + 2 * i);
        const uint32_t type = t.u16(lookup);
        const uint64_t subtables = t.u16(lookup + 4);
        if (type != 2) continue;
        for (uint64_t s = 0; s < subtables; ++s) {
            check_pair_subtable(t, lookup + t.u16(lookup + 6 + 2 * s), glyphs);
        }
    }
}

void check_kern(const TableBytes& t) {
    if (t.u16(2) < 1) return;
    if (t.u16(8) != 1) return;
    const uint64_t pairs = t.u16(10);
    t.need(18, pairs * 6);
}

}  // namespace

void check_pair_kerning(std::optional<std::span<const uint8_t>> gpos,
                        std::optional<std::span<const uint8_t>> kern,
                        const std::vector<uint32_t>& glyphs) {
    if (gpos) {
        check_gpos(TableBytes{*gpos, "GPOS"}, glyphs);
    } else if (kern) {
        check_kern(TableBytes{*kern, "kern"});
    }
}

}  // namespace host
