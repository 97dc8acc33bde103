#pragma once

// Bitmaps as the modules' RT_BITMAP resources hold them (a DIB: info header,
// palette, pixels), built in memory for the tests.

#include <cstdint>
#include <functional>
#include <vector>

#include "image.h"

namespace host_test {

using host::Pixel;
using ColourAt = std::function<Pixel(int x, int y)>;

// 8 bits per pixel with a palette made of the colours the picture uses.
std::vector<uint8_t> dib_8bit(int width, int height, const ColourAt& colour, bool top_down = false);
std::vector<uint8_t> dib_solid(int width, int height, Pixel colour);
// True colour: 24 or 32 bits (32 with BI_BITFIELDS when `bitfields`), or 16 bits 5-5-5.
std::vector<uint8_t> dib_true_colour(int width, int height, int bits, const ColourAt& colour,
                                     bool top_down = false, bool bitfields = false);
// 1 or 4 bits per pixel, palette given, index per pixel.
std::vector<uint8_t> dib_low_bits(int width, int height, int bits,
                                  const std::vector<Pixel>& palette,
                                  const std::function<int(int x, int y)>& index);

}  // namespace host_test
