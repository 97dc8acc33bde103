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

struct DecodedBitmap {
    Image image;        // opaque pixels, top row first
    std::string error;  // empty on success: what is wrong with the bytes otherwise
    bool ok() const { return error.empty(); }
};

// Handles 1, 4 and 8 bits per pixel with a palette, 16 bits (5-5-5 or bit
// fields), 24 and 32 bits, bottom-up and top-down, uncompressed (BI_RGB),
// BI_BITFIELDS and run-length encoded 8 and 4 bits (BI_RLE8, BI_RLE4), with the
// old 12-byte core header too. Anything truncated or inconsistent gives an error,
// never a read past the bytes.
DecodedBitmap decode_dib(std::span<const uint8_t> bytes);

// Pure black (0, 0, 0) marks where a bitmap is not drawn: those pixels become
// transparent.
void make_black_transparent(Image& image);

}  // namespace host
