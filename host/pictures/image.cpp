#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace host {

namespace {

// Element positions and boxes come from a module's records and may lie anywhere
// in the 32-bit range, so the far edges are worked out in 64 bits.
int64_t right_of(const Rect& r) { return int64_t{r.x} + r.width; }
int64_t bottom_of(const Rect& r) { return int64_t{r.y} + r.height; }
int clamped(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

Rect intersect(const Rect& a, const Rect& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int64_t x1 = std::min(right_of(a), right_of(b));
    const int64_t y1 = std::min(bottom_of(a), bottom_of(b));
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, clamped(x1 - x0), clamped(y1 - y0)};
}

Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int64_t x1 = std::max(right_of(a), right_of(b));
    const int64_t y1 = std::max(bottom_of(a), bottom_of(b));
    return {x0, y0, clamped(x1 - x0), clamped(y1 - y0)};
}

Image::Image(int w, int h, Pixel fill_with)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<size_t>(width) * height, fill_with) {}

void fill_pixels(Pixel* to, size_t count, Pixel colour) {
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes a store: a loop over 4-byte records stores one pixel at a
    // time, which made clearing a window cost several times a memcpy of it.
    uint32_t packed = 0;
    std::memcpy(&packed, &colour, sizeof packed);
    const __m128i four = _mm_set1_epi32(static_cast<int>(packed));
    auto* out = reinterpret_cast<__m128i*>(to);
    for (; i + 16 <= count; i += 16, out += 4) {
        _mm_storeu_si128(out, four);
        _mm_storeu_si128(out + 1, four);
        _mm_storeu_si128(out + 2, four);
        _mm_storeu_si128(out + 3, four);
    }
    for (; i + 4 <= count; i += 4, ++out) _mm_storeu_si128(out, four);
#endif
    for (; i < count; ++i) to[i] = colour;
}

void make_blank(Image& image, int width, int height, Pixel colour) {
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    // Grown storage is not copied: every pixel is filled below.
    if (count > image.pixels.capacity()) image.pixels.clear();
    image.pixels.resize(count);
    fill_pixels(image.pixels.data(), count, colour);
}

void fill(Image& image, const Rect& area, Pixel colour) {
    const Rect r = intersect(area, image.bounds());
    for (int y = r.y; y < r.y + r.height; ++y)
        fill_pixels(&image.at(r.x, y), static_cast<size_t>(r.width), colour);
}

namespace {

#ifdef __SSE2__
// Whether the four pixels from `p` all have alpha `a` (0 or 255).
bool four_with_alpha(const Pixel* p, int a) {
    const __m128i alpha = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                        _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m128i want = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(a) << 24));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, want)) == 0xFFFF;
}
#endif

// The end of the run of pixels with alpha `a` that starts at `i`.
int run_end(const Pixel* from, int i, int count, uint8_t a) {
#ifdef __SSE2__
    while (i + 4 <= count && four_with_alpha(from + i, a)) i += 4;
#endif
    while (i < count && from[i].a == a) ++i;
    return i;
}

}  // namespace

void draw_row_over(Pixel* to, const Pixel* from, int count) {
    // Backgrounds are opaque almost everywhere and the corners of round gauges
    // transparent: runs of opaque pixels are copied as they stand, which is
    // what "over" makes of them, and transparent runs leave what is under them.
    int i = 0;
    while (i < count) {
        if (from[i].a == 255) {
            const int end = run_end(from, i, count, 255);
            std::memcpy(to + i, from + i, static_cast<size_t>(end - i) * sizeof(Pixel));
            i = end;
        } else if (from[i].a == 0) {
            i = run_end(from, i, count, 0);
        } else {
            blend_over(to[i], from[i]);
            ++i;
        }
    }
}

void draw_image(Image& dst, const Image& src, int x, int y, const Rect& clip) {
    const Rect r = intersect(intersect({x, y, src.width, src.height}, clip), dst.bounds());
    for (int row = r.y; row < r.y + r.height; ++row) {
        draw_row_over(&dst.at(r.x, row), &src.at(r.x - x, row - y), r.width);
    }
}

void straight_row(const Pixel* from, int count, uint8_t* to) {
    for (int i = 0; i < count; ++i, to += 4) {
        const Pixel p = from[i];
        // Opaque and transparent pixels are their own straight values.
        if (p.a == 255 || p.a == 0) {
            std::memcpy(to, &p, 4);
            continue;
        }
        auto un = [&](uint8_t c) {
            return static_cast<uint8_t>(std::min(255, (c * 255 + p.a / 2) / p.a));
        };
        to[0] = un(p.r);
        to[1] = un(p.g);
        to[2] = un(p.b);
        to[3] = p.a;
    }
}

std::vector<uint8_t> straight_rgba(const Image& image) {
    std::vector<uint8_t> bytes(image.pixels.size() * 4);
    straight_row(image.pixels.data(), static_cast<int>(image.pixels.size()), bytes.data());
    return bytes;
}

}  // namespace host
