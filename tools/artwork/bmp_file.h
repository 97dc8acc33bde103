#pragma once

// The 8-bit Windows bitmap file that a resource script embeds as RT_BITMAP, and
// the PNG preview of the same pixels.

#include "palette.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

// BITMAPFILEHEADER, 40-byte BITMAPINFOHEADER (8 bits, BI_RGB), 256 RGBQUADs
// (unused entries black), rows bottom-up, each padded to 4 bytes with zeros.
std::vector<uint8_t> encode_bmp(const Palettised& picture);

// Each returns false when the file cannot be written.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);
bool write_png_preview(const std::string& path, const Palettised& picture);

}  // namespace artwork
