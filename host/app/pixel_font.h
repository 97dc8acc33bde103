#pragma once

// A tiny built-in font for labels drawn over a panel picture: 3 x 5 pixels a
// glyph, one pixel between glyphs, so that an event number fits inside a
// 29-pixel button. It has only what the labels use: digits, a-f, n, x, ?.

#include <string_view>

#include "image.h"

namespace host {

constexpr int GLYPH_WIDTH = 3;
constexpr int GLYPH_HEIGHT = 5;
constexpr int GLYPH_ADVANCE = GLYPH_WIDTH + 1;

// The width the text takes; characters the font lacks take a blank's room.
int text_width(std::string_view text);

// Draws the text with its top-left corner at (x, y), clipped to `clip` and the image.
void draw_pixel_text(Image& image, int x, int y, std::string_view text, Pixel colour,
                     const Rect& clip);

}  // namespace host
