/*
 * Builds the binary message of one frame: the rectangles are laid out in rows, their pixels copied
 * into one packed picture, and that picture is encoded as a PNG behind a little-endian header. One
 * layout serves both the copy and the rectangle table, so the two agree.
 */
#include "frame_message.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "png_file.h"

namespace host::serve {

namespace {

void put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::vector<PackedRect> pack_rects(std::span<const Rect> rects, int& width, int& height) {
    long area = 0;
    int widest = 0;
    for (const Rect& r : rects) {
        area += static_cast<long>(r.width) * r.height;
        widest = std::max(widest, r.width);
    }
    // Rectangles of 32 x 16 and 16 x 16 cover 768 pixels, whose root rounds up to 28; the widest,
    // 32, wins. The second then starts a new row, and the height is 32.
    width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)))));
    std::vector<PackedRect> packed;
    int x = 0;
    int y = 0;
    int row_height = 0;
    for (const Rect& r : rects) {
        // The width is at least the widest rectangle's, so one that wraps fits on its new row.
        if (x + r.width > width) {
            x = 0;
            y += row_height;
            row_height = 0;
        }
        packed.push_back({r, x, y});
        x += r.width;
        row_height = std::max(row_height, r.height);
    }
    height = y + row_height;
    return packed;
}

std::string frame_message(const Image& picture, std::span<const Rect> rects, uint32_t frame,
                          bool new_picture) {
    int width = 0;
    int height = 0;
    const std::vector<PackedRect> packed = pack_rects(rects, width, height);
    Image packed_picture(width, height);
    for (const PackedRect& p : packed) {
        const Rect& r = p.in_picture;
        for (int y = 0; y < r.height; ++y) {
            // Copied row by row, as the two pictures may differ in width.
            std::memcpy(&packed_picture.at(p.packed_x, p.packed_y + y), &picture.at(r.x, r.y + y),
                        sizeof(Pixel) * static_cast<size_t>(r.width));
        }
    }

    std::string out;
    out += static_cast<char>(FRAME_MESSAGE);
    out += static_cast<char>(new_picture ? NEW_PICTURE : 0);
    put16(out, static_cast<int>(rects.size()));
    put32(out, frame);
    put16(out, picture.width);
    put16(out, picture.height);
    for (const PackedRect& p : packed) {
        put16(out, p.in_picture.x);
        put16(out, p.in_picture.y);
        put16(out, p.in_picture.width);
        put16(out, p.in_picture.height);
        put16(out, p.packed_x);
        put16(out, p.packed_y);
    }
    // No rectangles pack to 0 x 0: nothing to encode, but the length field is still written.
    if (packed.empty()) {
        put32(out, 0);
        return out;
    }
    // Level 1 without row filters: panel pictures are flat areas, and a
    // frame must be ready within the cycle (host/README.md, "Speed").
    const std::vector<uint8_t> png = encode_png(packed_picture, PNG_FASTEST);
    put32(out, static_cast<uint32_t>(png.size()));
    out.append(reinterpret_cast<const char*>(png.data()), png.size());
    return out;
}

}  // namespace host::serve
