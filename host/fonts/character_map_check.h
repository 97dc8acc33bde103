#pragma once

// A TrueType font's character map checked for the codes the host draws (0 to
// 255) before the font library looks them up. The library reads the subtable
// it picks (the last Windows Unicode or Unicode one) without bounds, asserts on
// a format it does not know, and hands the glyph index it finds to its metrics
// without comparing it with the font's glyph count. Checked: the picked
// subtable's format is one the library reads (0, 4, 6, 12 or 13), every read its
// lookup of a code 0 to 255 makes lies inside the table 'cmap', and every glyph
// it finds is one of the font's. Throws host::Error ("the character map maps code
// 65 to glyph 70000 of a font of 2 glyphs").

#include <cstdint>
#include <span>
#include <vector>

namespace host {

// `cmap` is the table's bytes; `glyphs` the font's glyph count. Returns the
// glyphs the codes 0 to 255 map to, each once (none when the library finds no
// map it reads, and refuses the font itself).
std::vector<uint32_t> check_character_map(std::span<const uint8_t> cmap, uint32_t glyphs);

}  // namespace host
