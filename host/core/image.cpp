/*
 * Works out pixel rectangles, fills and draws images, resamples them and turns them into RGBA
 * bytes. Colours are held multiplied by their alpha; drawing and sampling use them so, and
 * straight_rgba divides the alpha out. fill and draw_image cut their area with intersect first,
 * which keeps their row loops inside the pixels.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace host {

namespace {

// Element positions and boxes come from a module's records and may lie anywhere
// in the 32-bit range, so the far edges are worked out in 64 bits.
int64_t right_of(const Rect& r) { return int64_t{r.x} + r.width; }
int64_t bottom_of(const Rect& r) { return int64_t{r.y} + r.height; }
int clamped(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

Rect intersect(const Rect& a, const Rect& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int64_t x1 = std::min(right_of(a), right_of(b));
    const int64_t y1 = std::min(bottom_of(a), bottom_of(b));
    // Without overlap both sizes are zero, so a caller's row loop makes no pass and never asks for
    // a pixel at this corner, which may lie outside the image.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, clamped(x1 - x0), clamped(y1 - y0)};
}

Rect unite(const Rect& a, const Rect& b) {
    // An empty rectangle's position must not stretch the union.
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int64_t x1 = std::max(right_of(a), right_of(b));
    const int64_t y1 = std::max(bottom_of(a), bottom_of(b));
    // Boxes far apart can span more than an int holds: from -2000000000 to 2000000000 the width is
    // cut to 2147483647.
    return {x0, y0, clamped(x1 - x0), clamped(y1 - y0)};
}

// The pixel count uses the members, already raised to zero: a negative w turned into size_t would
// ask for an enormous buffer.
Image::Image(int w, int h, Pixel fill_with)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      pixels(static_cast<size_t>(width) * height, fill_with) {}

void fill(Image& image, const Rect& area, Pixel colour) {
    const Rect r = intersect(area, image.bounds());
    for (int y = r.y; y < r.y + r.height; ++y) {
        Pixel* row = &image.at(r.x, y);
        std::fill(row, row + r.width, colour);
    }
}

void draw_image(Image& dst, const Image& src, int x, int y, const Rect& clip) {
    const Rect r = intersect(intersect({x, y, src.width, src.height}, clip), dst.bounds());
    for (int row = r.y; row < r.y + r.height; ++row) {
        // Drawn at x = -3 and cut at 0, a row starts with source column 3.
        const Pixel* from = &src.at(r.x - x, row - y);
        Pixel* to = &dst.at(r.x, row);
        // Backgrounds are opaque almost everywhere: their runs of opaque pixels
        // are copied as they stand, which is what "over" makes of them.
        int i = 0;
        while (i < r.width) {
            if (from[i].a == 255) {
                int end = i + 1;
                while (end < r.width && from[end].a == 255) ++end;
                std::memcpy(to + i, from + i, static_cast<size_t>(end - i) * sizeof(Pixel));
                i = end;
            } else {
                blend_over(to[i], from[i]);
                ++i;
            }
        }
    }
}

Pixel sample_bilinear(const Image& src, double fx, double fy) {
    // Pixel centres lie at halves: fx = 2.5 takes pixel 2 alone, fx = 3 half each of pixels 2 and
    // 3. Neighbours outside the image add nothing, so the result fades out beyond the edge
    // centres.
    const double x = fx - 0.5;
    const double y = fy - 0.5;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double tx = x - x0;
    const double ty = y - y0;
    double acc[4] = {0, 0, 0, 0};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int sx = x0 + i;
            const int sy = y0 + j;
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
            const double w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            const Pixel p = src.at(sx, sy);
            acc[0] += w * p.r;
            acc[1] += w * p.g;
            acc[2] += w * p.b;
            acc[3] += w * p.a;
        }
    }
    auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
    return {byte(acc[0]), byte(acc[1]), byte(acc[2]), byte(acc[3])};
}

Image scaled(const Image& src, double factor) { return scaled(src, factor, factor); }

Image scaled(const Image& src, double factor_x, double factor_y) {
    // Negated tests, so that not-a-number is refused too.
    if (!(factor_x > 0.0) || !std::isfinite(factor_x) || !(factor_y > 0.0) || !std::isfinite(factor_y)) {
        return {};
    }
    const int w = static_cast<int>(std::lround(src.width * factor_x));
    const int h = static_cast<int>(std::lround(src.height * factor_y));
    // Compared after rounding: 100 pixels by 1.004 stay 100 and are copied without resampling.
    if (w == src.width && h == src.height) return src;
    Image out(w, h);
    // At factor 2, column 0 maps to 0.25 and is clamped to 0.5; column 1 maps to 0.75, three
    // quarters of pixel 0 and one of pixel 1.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Clamped to the outer pixel centres, so that the edges stay opaque.
            const double sx = std::clamp((x + 0.5) / factor_x, 0.5, src.width - 0.5);
            const double sy = std::clamp((y + 0.5) / factor_y, 0.5, src.height - 0.5);
            out.at(x, y) = sample_bilinear(src, sx, sy);
        }
    }
    return out;
}

std::vector<uint8_t> straight_rgba(const Image& image) {
    std::vector<uint8_t> bytes;
    bytes.reserve(image.pixels.size() * 4);
    for (const Pixel& p : image.pixels) {
        // Rounded division by alpha: c = 64 at alpha 128 gives (16320 + 64) / 128 = 128. A colour
        // above its alpha is capped at 255.
        auto un = [&](uint8_t c) {
            return p.a == 0 ? uint8_t{0}
                            : static_cast<uint8_t>(std::min(255, (c * 255 + p.a / 2) / p.a));
        };
        bytes.insert(bytes.end(), {un(p.r), un(p.g), un(p.b), p.a});
    }
    return bytes;
}

}  // namespace host
