#pragma once

// Decoding of device-independent bitmaps, as RT_BITMAP resources hold them (the
// bitmap info header, the palette, the pixels) or as .bmp files hold them (the
// same after a 14-byte file header). Portable: it reads the bytes, nothing else.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "image.h"

namespace host {

// The largest bitmap decoded: at most 16384 pixels a side and 4096 x 4096
// pixels in all (a 64 MiB image). Checked against the header, before anything is
// allocated, as is the size of uncompressed pixel data against the bytes given.
constexpr int MAX_BITMAP_SIDE = 16384;
constexpr uint64_t MAX_BITMAP_PIXELS = 4096ull * 4096ull;

// Handles 1, 4 and 8 bits per pixel with a palette, 16 bits (5-5-5 or bit
// fields), 24 and 32 bits, bottom-up and top-down, uncompressed (BI_RGB),
// BI_BITFIELDS and run-length encoded 8 and 4 bits (BI_RLE8, BI_RLE4), with the
// old 12-byte core header too. Gives opaque pixels, top row first. Anything
// truncated or inconsistent throws host::Error saying what is wrong with the
// bytes, never a read past them.
Image decode_dib(std::span<const uint8_t> bytes);

// Pure black (0, 0, 0) marks where a bitmap is not drawn: those pixels become
// transparent.
void make_black_transparent(Image& image);

}  // namespace host
