#pragma once

// A TrueType font's pair kerning checked before the font library reads it for
// the glyphs the host draws. The library kerns by the table 'GPOS' when the
// font has one, else by 'kern', and follows their offsets, counts and classes
// without bounds. Checked: that 'GPOS' lies in the file, and every read the
// library makes kerning any two of the given glyphs by it (its lookup list,
// each pair adjustment lookup's subtables, their coverage, pair sets and class
// definitions, and the class records the glyphs' classes reach) lies inside the
// table; without 'GPOS', every read of 'kern'. Throws host::Error ("the table
// 'GPOS' is read past its end by its pair kerning").

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace host {

// The tables' bytes, each when the font has one, and the glyphs the host draws.
void check_pair_kerning(std::optional<std::span<const uint8_t>> gpos,
                        std::optional<std::span<const uint8_t>> kern,
                        const std::vector<uint32_t>& glyphs);

}  // namespace host
