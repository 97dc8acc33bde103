#include "needle_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace host {
namespace {

struct Turn {
    double c;
    double s;
};

Turn turn_of(double degrees) {
    const double r = std::isfinite(degrees) ? degrees * std::numbers::pi / 180.0 : 0.0;
    return {std::cos(r), std::sin(r)};
}

// llround, inline: the per-row setup needs one for each coordinate of each
// row, and the library call was most of a short row's cost. Exact for every
// double; the far ones go to the library.
inline int64_t round_half_away(double v) {
    if (v > -2147483647.0 && v < 2147483647.0) {
        int64_t t = static_cast<int32_t>(v);  // toward zero
        const double rest = v - static_cast<double>(t);  // exact
        if (rest >= 0.5) ++t;
        if (rest <= -0.5) --t;
        return t;
    }
    return std::llround(v);
}

// Narrows [first, last] to the steps i at which lo <= f + i * step < hi, with
// steps to spare at each end (the loop checks each sample exactly, so only the
// samples that may be inside must be kept). `inverse` is 1 / step.
void keep_inside(int64_t f, int64_t step, double inverse, int64_t lo, int64_t hi, int& first, int& last) {
    if (step == 0) {
        if (f < lo || f >= hi) last = first - 1;
        return;
    }
    double a = static_cast<double>(lo - f) * inverse;
    double b = static_cast<double>(hi - f) * inverse;
    if (step < 0) std::swap(a, b);
    // Truncation is at most one step off floor or ceil; two to spare cover it
    // and the product's rounding.
    const auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    first = std::max(first, whole(a) - 2);
    last = std::min(last, whole(b) + 2);
}

}  // namespace

Rect needle_bounds(const Image& needle, PIXPOINT pivot, PIXPOINT ofs, double degrees) {
    if (needle.width == 0 || needle.height == 0) return {};
    const Turn t = turn_of(degrees);
    // Corners of the bitmap relative to the pivot's centre.
    const double ox = ofs.x;
    const double oy = ofs.y;
    const double xs[2] = {-ox - 0.5, needle.width - ox - 0.5};
    const double ys[2] = {-oy - 0.5, needle.height - oy - 0.5};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (double bx : xs) {
        for (double by : ys) {
            const double dx = bx * t.c - by * t.s;
            const double dy = bx * t.s + by * t.c;
            x0 = std::min(x0, dx);
            x1 = std::max(x1, dx);
            y0 = std::min(y0, dy);
            y1 = std::max(y1, dy);
        }
    }
    const double cx = pivot.x + 0.5;
    const double cy = pivot.y + 0.5;
    // A pivot or ofs far outside any bitmap (the records allow any 32-bit value)
    // gives edges far off the gauge; held within +-2^29 they stay off it and
    // their differences fit an int.
    auto edge = [](double v) { return static_cast<int>(std::clamp(v, -536870912.0, 536870912.0)); };
    const int left = edge(std::floor(cx + x0) - 1);
    const int top = edge(std::floor(cy + y0) - 1);
    const int right = edge(std::ceil(cx + x1) + 1);
    const int bottom = edge(std::ceil(cy + y1) + 1);
    return {left, top, right - left, bottom - top};
}

void draw_needle(Image& dst, const Image& needle, PIXPOINT pivot, PIXPOINT ofs, double degrees,
                 const Rect& clip) {
    const Rect area =
        intersect(intersect(needle_bounds(needle, pivot, ofs, degrees), clip), dst.bounds());
    if (area.empty()) return;
    const Turn t = turn_of(degrees);
    const double cx = pivot.x + 0.5;
    const double cy = pivot.y + 0.5;
    const auto w = static_cast<unsigned>(needle.width);
    const auto h = static_cast<unsigned>(needle.height);
    auto tap = [&](int x, int y) -> Pixel {
        return static_cast<unsigned>(x) < w && static_cast<unsigned>(y) < h ? needle.at(x, y) : Pixel{};
    };
    // Back from the gauge into the needle's bitmap, in 16.16 fixed point and in
    // coordinates whose integer part is the top-left tap of the bilinear 2 x 2.
    constexpr double ONE = 65536.0;
    const auto step_x = static_cast<int64_t>(std::llround(t.c * ONE));
    const auto step_y = static_cast<int64_t>(std::llround(-t.s * ONE));
    const double inverse_x = step_x != 0 ? 1.0 / static_cast<double>(step_x) : 0.0;
    const double inverse_y = step_y != 0 ? 1.0 / static_cast<double>(step_y) : 0.0;
    const int64_t x_end = static_cast<int64_t>(needle.width) << 16;
    const int64_t y_end = static_cast<int64_t>(needle.height) << 16;
    const double dx = area.x + 0.5 - cx;
    const double row_x = ofs.x + dx * t.c;
    const double row_y = ofs.y - dx * t.s;
    const Pixel* taps = needle.pixels.data();
    const size_t stride = w;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const double dy = y + 0.5 - cy;
        int64_t fx = round_half_away((row_x + dy * t.s) * ONE);
        int64_t fy = round_half_away((row_y + dy * t.c) * ONE);
        // Only the stretch of the row whose samples can touch the bitmap.
        int first = 0;
        int last = area.width - 1;
        keep_inside(fx, step_x, inverse_x, -65536, x_end, first, last);
        keep_inside(fy, step_y, inverse_y, -65536, y_end, first, last);
        if (first > last) continue;
        fx += step_x * first;
        fy += step_y * first;
        Pixel* row = &dst.at(area.x, y);
        for (int i = first; i <= last; ++i, fx += step_x, fy += step_y) {
            const int ix = static_cast<int>(fx >> 16);
            const int iy = static_cast<int>(fy >> 16);
            if (ix < -1 || iy < -1 || ix >= needle.width || iy >= needle.height) continue;
            Pixel p00, p10, p01, p11;
            if (static_cast<unsigned>(ix) < w - 1 && static_cast<unsigned>(iy) < h - 1) {
                // All four taps inside: read them straight.
                const Pixel* q = taps + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix);
                p00 = q[0];
                p10 = q[1];
                p01 = q[stride];
                p11 = q[stride + 1];
            } else {
                p00 = tap(ix, iy);
                p10 = tap(ix + 1, iy);
                p01 = tap(ix, iy + 1);
                p11 = tap(ix + 1, iy + 1);
            }
            if ((p00.a | p10.a | p01.a | p11.a) == 0) continue;
            const unsigned wx = static_cast<unsigned>(fx >> 8) & 0xFFu;
            const unsigned wy = static_cast<unsigned>(fy >> 8) & 0xFFu;
            auto mix = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
                const unsigned top = a * (256 - wx) + b * wx;
                const unsigned bottom = c * (256 - wx) + d * wx;
                return static_cast<uint8_t>((top * (256 - wy) + bottom * wy + 32768u) >> 16);
            };
            blend_over(row[i], {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g),
                                mix(p00.b, p10.b, p01.b, p11.b), mix(p00.a, p10.a, p01.a, p11.a)});
        }
    }
}

}  // namespace host
