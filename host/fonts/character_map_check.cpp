/*
 * Looks up the codes 0 to 255 in a font's "cmap" table the way the font library would, before the
 * library does, and returns the distinct glyphs they reach. check_character_map picks one subtable
 * and runs each code through glyph_for, which reads only through CmapBytes. A read past the table,
 * a format the library cannot read or a glyph the font does not have ends the check with an Error.
 */
#include "character_map_check.h"

#include <algorithm>
#include <optional>
#include <string>

#include "error.h"

namespace host {
namespace {

[[noreturn]] void broken(const std::string& why) {
    throw Error{.message = "the character map " + why};
}

// The table's bytes as the library reads them, every read inside the table.
struct CmapBytes {
    // A view only: the caller's bytes must outlive it. Positions are 64-bit so that a 32-bit
    // offset from the table plus an index cannot wrap round to a small one.
    std::span<const uint8_t> b;
    uint32_t u8(uint64_t at) const {
        if (at >= b.size()) broken("reads past the end of the table \"cmap\"");
        return b[at];
    }
    // Big-endian, as font tables are: the bytes 01 6C read as 0x16C, 364.
    uint32_t u16(uint64_t at) const { return u8(at) << 8 | u8(at + 1); }
    uint32_t u32(uint64_t at) const { return u16(at) << 16 | u16(at + 2); }
};

// The subtable the library uses: the last Windows Unicode (platform 3, encoding
// 1 or 10) or Unicode (platform 0) one, as its offset in the table.
std::optional<uint64_t> picked_subtable(const CmapBytes& t) {
    std::optional<uint64_t> picked;
    const uint32_t subtables = t.u16(2);
    for (uint32_t i = 0; i < subtables; ++i) {
        // Records of 8 bytes follow a 4-byte header: platform, encoding, then a 32-bit offset. The
        // second record is thus at 12.
        const uint64_t record = 4 + 8ull * i;
        const uint32_t platform = t.u16(record);
        const uint32_t encoding = t.u16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            picked = t.u32(record + 4);
    }
    return picked;
}

// The glyph the library finds for `code`, read the way it reads it.
uint64_t glyph_for(const CmapBytes& t, uint64_t map, uint32_t code) {
    const uint32_t format = t.u16(map);
    if (format == 0) {
        // The length includes the 6-byte header. It is held signed so that a length below 6 makes
        // `bytes - 6` negative and leaves no code in range, instead of a huge limit.
        const int64_t bytes = t.u16(map + 2);
        return code < bytes - 6 ? t.u8(map + 6 + code) : 0;
    }
    if (format == 6) {
        const uint32_t first = t.u16(map + 6), count = t.u16(map + 8);
        // With first 32 and count 95, code 65 reads entry 33, at map + 10 + 66.
        return code >= first && code < first + count ? t.u16(map + 10 + 2ull * (code - first)) : 0;
    }
    if (format == 4) {
        // A binary search steered by the subtable's own search fields.
        const uint64_t segments = t.u16(map + 6) >> 1;
        // The search fields are stored as byte counts of 2-byte entries; halving turns them into
        // numbers of segments.
        uint32_t search_range = t.u16(map + 8) >> 1;
        uint32_t entry_selector = t.u16(map + 10);
        const uint64_t range_shift = t.u16(map + 12) >> 1;
        const uint64_t end_codes = map + 14;
        uint64_t search = end_codes;
        // Chooses between two overlapping power-of-two windows. With 39 segments the range shift
        // halves to 7, so the search covers segments 7 to 38 or 0 to 31.
        if (code >= t.u16(search + range_shift * 2)) search += range_shift * 2;
        // Starts one entry early, so that the loop can stay on an end code below `code`; the step
        // forward after it then lands on the first one not below.
        search -= 2;
        for (; entry_selector != 0; --entry_selector) {
            search_range >>= 1;
            if (code > t.u16(search + search_range * 2ull)) search += search_range * 2ull;
        }
        search += 2;
        const uint64_t item = static_cast<uint16_t>((search - end_codes) >> 1);
        const uint32_t start = t.u16(map + 14 + segments * 2 + 2 + 2 * item);
        const uint32_t last = t.u16(end_codes + 2 * item);
        // A code may fall in a gap between segments, so both ends are checked; glyph 0 stands for
        // no mapping.
        if (code < start || code > last) return 0;
        const uint64_t range_offset_at = map + 14 + segments * 6 + 2 + 2 * item;
        const uint32_t range_offset = t.u16(range_offset_at);
        if (range_offset == 0) {
            // The delta is added modulo 65536, which lets it act as a negative number: code 65
            // with delta 65508 gives glyph 37.
            return static_cast<uint16_t>(code + t.u16(map + 14 + segments * 4 + 2 + 2 * item));
        }
        // The range offset counts from the place where it is itself stored, hence the added
        // `range_offset_at`.
        return t.u16(range_offset + 2ull * (code - start) + range_offset_at);
    }
    if (format == 12 || format == 13) {
        const uint64_t groups = t.u32(map + 12);
        // The 64-bit product cannot overflow for a 32-bit count.
        if (map + 16 + 12 * groups > t.b.size())
            broken("counts more groups than the table \"cmap\" holds");
        uint64_t low = 0, high = groups;
        while (low < high) {
            const uint64_t mid = low + (high - low) / 2;
            const uint32_t first = t.u32(map + 16 + mid * 12),
                           last = t.u32(map + 16 + mid * 12 + 4);
            if (code < first) {
                high = mid;
            } else if (code > last) {
                low = mid + 1;
            } else {
                // Format 12 counts up from the group's first glyph, format 13 gives one glyph to
                // the whole group: code 70 in a group from 65 with glyph 10 gives 15 or 10.
                const uint32_t glyph = t.u32(map + 16 + mid * 12 + 8);
                // The library adds in 32 bits and takes the sum as a signed index.
                return format == 12 ? static_cast<uint32_t>(glyph + (code - first)) : glyph;
            }
        }
        return 0;
    }
    broken("is of format " + std::to_string(format) + ", which the font library cannot read");
}

}  // namespace

std::vector<uint32_t> check_character_map(std::span<const uint8_t> cmap, uint32_t glyphs) {
    const CmapBytes t{cmap};
    const std::optional<uint64_t> picked = picked_subtable(t);
    // Without a usable subtable there is nothing to look up, which is not an error.
    if (!picked) return {};
    const uint64_t map = *picked;
    std::vector<uint32_t> found;
    for (uint32_t code = 0; code <= 255; ++code) {
        const uint64_t glyph = glyph_for(t, map, code);
        // Unmapped codes give glyph 0, which passes in a font that has at least one glyph and so
        // appears in the result too.
        if (glyph >= glyphs) {
            broken("maps code " + std::to_string(code) + " to glyph " + std::to_string(glyph) +
                   " of a font of " + std::to_string(glyphs) + " glyphs");
        }
        // Keeps the glyphs in the order the codes first reach them; with at most 256 entries a
        // linear search will do.
        if (std::find(found.begin(), found.end(), glyph) == found.end())
            found.push_back(static_cast<uint32_t>(glyph));
    }
    return found;
}

}  // namespace host
