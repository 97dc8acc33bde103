#pragma once

// The host's 32-bit images: what a gauge is drawn into and what a bitmap is
// decoded to. Pixels are premultiplied RGBA, 8 bits each, rows top to bottom, so
// that resampling and "over" compositing need no special case for transparent
// pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

struct Pixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;  // 0 transparent, 255 opaque; r, g, b are already multiplied by a
    bool operator==(const Pixel&) const = default;
};
static_assert(sizeof(Pixel) == 4, "a row of pixels is a row of RGBA bytes");

constexpr Pixel opaque(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }

// A COLORREF (0x00BBGGRR) as an opaque pixel.
constexpr Pixel from_colorref(uint32_t c) {
    return opaque(static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
                  static_cast<uint8_t>((c >> 16) & 0xFF));
}

// A rectangle of pixels: columns x .. x + width - 1, rows y .. y + height - 1.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rect&) const = default;
};

Rect intersect(const Rect& a, const Rect& b);
Rect unite(const Rect& a, const Rect& b);  // the smallest rectangle holding both

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Image() = default;
    Image(int w, int h, Pixel fill = {});
    Pixel& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Pixel& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    Rect bounds() const { return {0, 0, width, height}; }
};

// dst = src over dst, both premultiplied.
inline void blend_over(Pixel& dst, Pixel src) {
    if (src.a == 255) {
        dst = src;
        return;
    }
    if (src.a == 0) return;
    const unsigned keep = 255u - src.a;
    auto mix = [keep](uint8_t s, uint8_t d) {
        return static_cast<uint8_t>(s + (d * keep + 127u) / 255u);
    };
    dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), mix(src.a, dst.a)};
}

void fill(Image& image, const Rect& area, Pixel colour);
// `count` pixels from `to`, each `colour`.
void fill_pixels(Pixel* to, size_t count, Pixel colour);

// The image `width` x `height`, every pixel `colour` (transparent unless
// given), in the storage it has when that is large enough: a picture drawn
// again and again is not allocated again (a large allocation costs page faults
// each time).
void make_blank(Image& image, int width, int height, Pixel colour = {});

// `count` pixels of `from` drawn "over" `to`.
void draw_row_over(Pixel* to, const Pixel* from, int count);

// Copies `src` with its top-left corner at (x, y) of `dst`, "over", inside `clip`.
void draw_image(Image& dst, const Image& src, int x, int y, const Rect& clip);

// Straight (not premultiplied) RGBA bytes, as image files want them: of a
// whole image, or of `count` pixels into 4 * count bytes.
std::vector<uint8_t> straight_rgba(const Image& image);
void straight_row(const Pixel* from, int count, uint8_t* to);

}  // namespace host
