#pragma once

// A TrueType file's tables checked before the font library reads them: the
// library trusts every offset and count in the file, so a file whose tables
// point past its end would make it read outside the bytes. Checked: the table
// directory (of the first face of a collection), that every table lies in the
// file, the tables the library needs (cmap, head, hhea, hmtx, maxp, and loca
// with glyf), their sizes against the counts they hold, a line height (ascent
// above descent), every glyph offset in loca against glyf, the cmap subtable
// offsets and the kern pair count; then the character map the library uses
// (character_map_check.h) and the pair kerning of the glyphs it maps
// (pair_kerning_check.h).
// Then the glyph outlines (glyph_check.h). Throws host::Error saying what is
// wrong ("the table 'loca' reaches past the end of the file").

#include <cstdint>
#include <span>

namespace host {

void check_font_tables(std::span<const uint8_t> file);

}  // namespace host
