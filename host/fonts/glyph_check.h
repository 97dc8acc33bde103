#pragma once

// A TrueType font's glyph outlines checked before the font library draws them.
// The library walks a glyph's points and components without bounds, asserts on
// a component placed by matching points (and misreads it past the assertion),
// follows components into itself without end, and converts transformed points
// to 16-bit coordinates without a range check. Checked for every glyph: its
// header, contour end points in order, its flags and coordinates within the
// glyph, no last contour of a single off-curve point (read one past the
// library's points), and for compound glyphs: components placed by offsets,
// component glyphs that exist, no glyph inside itself, nesting at most
// MAX_COMPONENT_DEPTH deep, at most 65535 points and contours in all (the
// format counts them in 16 bits), and transforms that keep every point in the
// 16-bit coordinate range. And every glyph's box (its header, which sizes the
// library's bitmap) at most MAX_GLYPH_LINES lines of the face wide and tall: the
// host sizes text by the line, so a larger glyph would be drawn at thousands of
// pixels each way. Throws host::Error ("glyph 7 places a component by matching
// points").

#include <cstdint>
#include <span>
#include <vector>

namespace host {

inline constexpr int MAX_COMPONENT_DEPTH = 16;
inline constexpr uint32_t MAX_GLYPH_LINES = 16;

// `glyf` is the table's bytes; glyph g lies at offsets[g] .. offsets[g + 1] in it
// (offsets has one entry more than the font has glyphs, checked in order and
// within the table). `line_height` is the face's ascent less its descent, in
// font units.
void check_glyph_outlines(std::span<const uint8_t> glyf, const std::vector<uint64_t>& offsets,
                          uint32_t line_height);

}  // namespace host
