/*
 * Turns a palettised picture into the bytes of a bitmap file, writes byte buffers to disk, and
 * renders the same picture through Cairo as a PNG. The encoder only appends to one vector, so the
 * order of its calls is the file layout. Numbers go out byte by byte, lowest first, which keeps
 * the result independent of the machine's byte order and of struct padding. Both outputs read the
 * indices as one byte per pixel, top row first, with no gap between rows.
 */
#include "bmp_file.h"

#include <cairo.h>

#include <fstream>

namespace artwork {
namespace {

constexpr uint32_t FILE_HEADER_SIZE = 14;
constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr uint32_t PALETTE_BYTES = PALETTE_SIZE * 4;
// 72 / 0.0254 = 2834.6, rounded up.
constexpr int32_t PIXELS_PER_METRE = 2835;  // 72 dots per inch

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
}

// Rounds up to a multiple of 4: a width of 29 gives 32, and 32 stays 32.
uint32_t row_stride(int width) { return (uint32_t(width) + 3) & ~3u; }

}  // namespace

std::vector<uint8_t> encode_bmp(const Palettised& picture) {
    const uint32_t stride = row_stride(picture.width);
    const uint32_t image_bytes = stride * uint32_t(picture.height);
    // 14 + 40 + 1024 = 1078, whatever the number of colours in use, because the palette is written
    // at full length.
    const uint32_t pixels_at = FILE_HEADER_SIZE + INFO_HEADER_SIZE + PALETTE_BYTES;

    std::vector<uint8_t> out;
    out.reserve(pixels_at + image_bytes);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    put32(out, pixels_at + image_bytes);
    put16(out, 0);
    put16(out, 0);
    put32(out, pixels_at);
    // BITMAPINFOHEADER; a positive height means bottom-up rows
    put32(out, INFO_HEADER_SIZE);
    put32(out, uint32_t(picture.width));
    put32(out, uint32_t(picture.height));
    put16(out, 1);  // planes
    put16(out, 8);  // bits per pixel
    put32(out, 0);  // BI_RGB
    put32(out, image_bytes);
    put32(out, PIXELS_PER_METRE);
    put32(out, PIXELS_PER_METRE);
    put32(out, PALETTE_SIZE);  // colours used
    put32(out, 0);             // all important
    // RGBQUAD: blue, green, red, reserved
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        // A short palette is filled up with black, which keeps the pixels at the offset already
        // written in the header.
        Rgb c = size_t(i) < picture.palette.size() ? picture.palette[size_t(i)] : BLACK;
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint8_t* row = picture.indices.data() + size_t(y) * size_t(picture.width);
        out.insert(out.end(), row, row + picture.width);
        // Adds the row's padding: 3 zero bytes for a width of 29, none when the width is a
        // multiple of 4.
        out.resize(out.size() + (stride - uint32_t(picture.width)), 0);
    }
    return out;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing before the test flushes the buffer, so a late write error counts too. A failed open
    // also ends up as false, because the stream stays in its failed state.
    file.close();
    return bool(file);
}

bool write_png_preview(const std::string& path, const Palettised& picture) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // On failure Cairo returns an error surface rather than null, and it may be destroyed like
        // any other.
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < picture.width; ++x) {
            Rgb c = picture.palette[picture.indices[size_t(y) * size_t(picture.width) + size_t(x)]];
            // An RGB24 pixel is a 32-bit word in the machine's own byte order, with red in bits 16
            // to 23, so it is built by shifting and not byte by byte.
            row[x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
        }
    }
    // Cairo must be told that the pixels were changed directly, just as the flush had to come
    // before touching them.
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace artwork
