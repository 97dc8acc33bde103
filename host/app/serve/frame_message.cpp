#include "frame_message.h"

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

Image cropped(const Image& picture, const Rect& r) {
    Image part(r.width, r.height);
    for (int y = 0; y < r.height; ++y) {
        std::memcpy(&part.at(0, y), &picture.at(r.x, r.y + y),
                    sizeof(Pixel) * static_cast<size_t>(r.width));
    }
    return part;
}

}  // namespace

std::string frame_message(const Image& picture, std::span<const Rect> rects, uint32_t frame,
                          bool new_picture) {
    std::string out;
    out += static_cast<char>(FRAME_MESSAGE);
    out += static_cast<char>(new_picture ? NEW_PICTURE : 0);
    put16(out, static_cast<int>(rects.size()));
    put32(out, frame);
    put16(out, picture.width);
    put16(out, picture.height);
    for (const Rect& r : rects) {
        // Level 1 without row filters: panel pictures are flat areas, and a
        // frame must be ready within the cycle (host/README.md, "Speed").
        const std::vector<uint8_t> png = encode_png(cropped(picture, r), PNG_FASTEST);
        put16(out, r.x);
        put16(out, r.y);
        put16(out, r.width);
        put16(out, r.height);
        put32(out, static_cast<uint32_t>(png.size()));
        out.append(reinterpret_cast<const char*>(png.data()), png.size());
    }
    return out;
}

}  // namespace host::serve
