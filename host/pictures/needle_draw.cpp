#include "needle_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <utility>

#include <emmintrin.h>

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
// double; the far ones go to the library. Without branches: the rest is as
// likely either way from row to row.
inline int64_t round_half_away(double v) {
    if (v > -2147483647.0 && v < 2147483647.0) {
        const auto t = static_cast<int32_t>(v);          // toward zero
        const double rest = v - static_cast<double>(t);  // exact
        return t + static_cast<int32_t>(rest >= 0.5) - static_cast<int32_t>(rest <= -0.5);
    }
    return std::llround(v);
}

// The needle's bitmap as the checked row loop reads it: plain locals, so that
// the stores into the gauge's bytes do not make the compiler read them again.
struct NeedleTaps {
    const Pixel* pixels;
    unsigned width;
    unsigned height;
};

inline __m128i load_pixel(const Pixel* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return _mm_cvtsi32_si128(static_cast<int>(v));
}

inline void store_pixel(Pixel* p, __m128i v) {
    const auto bits = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
    std::memcpy(static_cast<void*>(p), &bits, sizeof bits);
}

// The 2 x 2 taps `upper` (p00, p10) and `lower` (p01, p11), eight bytes each,
// hold no ink: both alphas of each pair (bytes 3 and 7) are 0.
inline bool clear_taps(__m128i upper, __m128i lower) {
    const int zero_bytes =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(upper, lower), _mm_setzero_si128()));
    return (zero_bytes & 0x88) == 0x88;
}

// The fraction of a sample's position on one axis (bits 8-15 of x, lane 0,
// or of y, lane 2, of `at`), out of 256, in every 16-bit lane.
template <int LANE>
inline __m128i fraction_of(__m128i at) {
    const __m128i low = _mm_shufflelo_epi16(at, LANE * 0x55);
    return _mm_srli_epi16(_mm_unpacklo_epi64(low, low), 8);
}

// The mix of the 2 x 2 taps `upper` (p00, p10) and `lower` (p01, p11),
// eight bytes each, at the sample `at` (x, y in 16.16 in its first two 32-bit
// lanes; only their fractions count): mix * 2^16 + 2^15 in 32-bit lanes, the
// same arithmetic as mixing one channel at a time:
//   top = p00 * (256 - wx) + p10 * wx, bottom likewise, both < 2^16;
//   mix = (top * (256 - wy) + bottom * wy + 2^15) >> 16.
// top is worked out as p00 * 256 + (p10 - p00) * wx in 16 bits: that wraps
// on the way but ends where the sum does.
inline __m128i mix_sum(__m128i upper, __m128i lower, __m128i at) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i taps = _mm_unpacklo_epi32(upper, lower);  // p00 p01 p10 p11
    const __m128i left = _mm_unpacklo_epi8(taps, zero);     // p00 p01
    const __m128i right = _mm_unpackhi_epi8(taps, zero);    // p10 p11
    // Lanes 0-3: top, lanes 4-7: bottom.
    const __m128i rows = _mm_add_epi16(
        _mm_slli_epi16(left, 8), _mm_mullo_epi16(_mm_sub_epi16(right, left), fraction_of<0>(at)));
    // 256 - wy for the top, wy for the bottom.
    const __m128i weight_y =
        _mm_add_epi16(_mm_xor_si128(fraction_of<2>(at), _mm_set_epi16(0, 0, 0, 0, -1, -1, -1, -1)),
                      _mm_set_epi16(0, 0, 0, 0, 257, 257, 257, 257));
    const __m128i low = _mm_mullo_epi16(rows, weight_y);
    const __m128i high = _mm_mulhi_epu16(rows, weight_y);
    return _mm_add_epi32(
        _mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high)),
        _mm_set1_epi32(32768));
}

// `mix` (16-bit lanes, a pixel in each four, each <= 255) drawn "over" `to`
// (as many pixels, 8-bit, widened likewise):
//   over = mix + (to * (255 - mix.a) + 127) / 255, kept to 8 bits,
//   and `to` as it was where mix.a is 0.
// Without a branch: where mix.a is 255 the second term is 0, and where it is
// 0 the mix is dropped and the second term is `to` itself.
inline __m128i over(__m128i mix, __m128i to16) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(mix, 0xFF), 0xFF);
    const __m128i shown = _mm_andnot_si128(_mm_cmpeq_epi16(alpha, _mm_setzero_si128()), mix);
    // (v + 127) / 255 for v <= 65152 is ((v + 127) * 0x8081) >> 23.
    const __m128i kept = _mm_mullo_epi16(to16, _mm_sub_epi16(_mm_set1_epi16(255), alpha));
    const __m128i part = _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(kept, _mm_set1_epi16(127)),
                                                        _mm_set1_epi16(static_cast<short>(0x8081))),
                                        7);
    // Bytes wrap as the per-channel sum did.
    return _mm_and_si128(_mm_add_epi16(shown, part), _mm_set1_epi16(0xFF));
}

// The bilinear mix of the taps at `at` drawn "over" `to`.
inline void mix_over(Pixel* to, __m128i upper, __m128i lower, __m128i at) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mix = _mm_packs_epi32(_mm_srli_epi32(mix_sum(upper, lower, at), 16), zero);
    store_pixel(to, _mm_packus_epi16(over(mix, _mm_unpacklo_epi8(load_pixel(to), zero)), zero));
}

// One row's stretch, every sample of which has its four taps inside the
// bordered bitmap (`taps` is the bitmap's first pixel in it): `count`
// gauge pixels from `to` on, sampled at `at` (x, y, 0, 0 in 16.16) and each
// `step` after it. Two samples a step, (x, y) of each in one register: their
// taps' indices are one multiply-add of those by (1, stride), the two mixes
// are drawn over the two pixels at once, and the 32-bit build keeps the
// loop's few integers in registers.
void draw_bordered_row(Pixel* to, int count, __m128i at, __m128i step, const Pixel* taps,
                       int stride) {
    const auto s = static_cast<short>(stride);
    const __m128i across = _mm_set_epi16(s, 1, s, 1, s, 1, s, 1);
    const __m128i zero = _mm_setzero_si128();
    Pixel* const end = to + count;
    // (x, y) of this sample and the next; two steps.
    __m128i pair = _mm_unpacklo_epi64(at, _mm_add_epi32(at, step));
    const __m128i steps = _mm_slli_epi32(_mm_unpacklo_epi64(step, step), 1);
    for (; end - to >= 2; to += 2, pair = _mm_add_epi32(pair, steps)) {
        const __m128i cell = _mm_srai_epi32(pair, 16);  // each within 16 bits
        const __m128i index = _mm_madd_epi16(_mm_packs_epi32(cell, cell), across);
        const Pixel* q = taps + _mm_cvtsi128_si32(index);
        const Pixel* r = taps + _mm_cvtsi128_si32(_mm_srli_si128(index, 4));
        const __m128i upper_q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q));
        const __m128i lower_q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + stride));
        const __m128i upper_r = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r));
        const __m128i lower_r = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + stride));
        const __m128i any =
            _mm_unpacklo_epi64(_mm_or_si128(upper_q, lower_q), _mm_or_si128(upper_r, lower_r));
        const int zero_bytes = _mm_movemask_epi8(_mm_cmpeq_epi8(any, zero));
        if ((zero_bytes & 0x8888) == 0x8888) continue;  // neither has ink
        const __m128i mix =
            _mm_packs_epi32(_mm_srli_epi32(mix_sum(upper_q, lower_q, pair), 16),
                            _mm_srli_epi32(mix_sum(upper_r, lower_r, _mm_srli_si128(pair, 8)), 16));
        const __m128i to16 =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(to)), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(over(mix, to16), zero));
    }
    if (to != end) {
        const __m128i cell = _mm_srai_epi32(pair, 16);
        const Pixel* q =
            taps + _mm_cvtsi128_si32(_mm_madd_epi16(_mm_packs_epi32(cell, cell), across));
        const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q));
        const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + stride));
        if (!clear_taps(upper, lower)) mix_over(to, upper, lower, pair);
    }
}

// The same for a bitmap too large for that fixed point: taps checked one by
// one against the bitmap's edges, positions in 64 bits.
void draw_checked_row(Pixel* to, int count, int64_t fx, int64_t fy, int64_t step_x, int64_t step_y,
                      const NeedleTaps& n) {
    const Pixel* const taps = n.pixels;
    const int64_t w = n.width;
    const int64_t h = n.height;
    const auto stride = static_cast<size_t>(w);
    for (int i = 0; i < count; ++i, fx += step_x, fy += step_y) {
        const int64_t ix = fx >> 16;
        const int64_t iy = fy >> 16;
        auto tap = [&](int64_t x, int64_t y) -> __m128i {
            return x >= 0 && y >= 0 && x < w && y < h
                       ? load_pixel(taps + static_cast<size_t>(y) * stride + static_cast<size_t>(x))
                       : _mm_setzero_si128();
        };
        const __m128i upper = _mm_unpacklo_epi32(tap(ix, iy), tap(ix + 1, iy));
        const __m128i lower = _mm_unpacklo_epi32(tap(ix, iy + 1), tap(ix + 1, iy + 1));
        if (clear_taps(upper, lower)) continue;
        mix_over(to + i, upper, lower,
                 _mm_set_epi32(0, 0, static_cast<int32_t>(fy), static_cast<int32_t>(fx)));
    }
}

// Where a row's samples reach one part of the ink. A sample's taps are the
// pixel it falls in and the ones right of and below it, so the samples that
// can reach the part fall in it widened by one pixel left and up:
// lo <= f + i * step < hi on each axis (16.16). For a nonzero step that is
// i between (lo - f) / step and (hi - f) / step; the row works those out from
// its position before rounding, which is within half a unit of f, so within
// half a step: taken 3/4 of a step wider at each end they hold every such i,
// and hold no i more than three steps outside (a step is at most one pixel).
struct Reach {
    // (lo - 3/4 step) / step and (hi + 3/4 step) / step on each axis, in the
    // order the steps meet them; a 0 step's axis is checked on the row.
    double x_start, x_end, y_start, y_end;
    int64_t x_lo, x_hi, y_lo, y_hi;
    int top, bottom;  // the gauge rows from which it can be reached
};

struct Stretch {
    int first;
    int last;
};

// The samples a stretch may draw outside a reach, and so the border the
// bordered bitmap needs: three steps, and the tap right of (or below) the last.
static_assert(NEEDLE_BORDER >= 4);

// One axis of a reach: where the samples enter and leave it, conservatively.
void axis_reach(int64_t lo, int64_t hi, int32_t step, double& start, double& end) {
    if (step == 0) {
        start = -1e300;
        end = 1e300;
        return;
    }
    const double inverse = 1.0 / step;
    const double spare = 0.75 * std::abs(static_cast<double>(step));
    const double a = (static_cast<double>(lo) - spare) * inverse;
    const double b = (static_cast<double>(hi) + spare) * inverse;
    start = std::min(a, b);
    end = std::max(a, b);
}

// The stretch of a row at `x`, `y` (its first sample's position before
// rounding, times 1 / step on each axis) that can reach `r`, within the
// row's `count` samples; empty when first > last.
inline Stretch stretch_in(const Reach& r, double x, double y, int count) {
    const double first =
        std::min(std::max(std::max(r.x_start - x, r.y_start - y), 0.0), static_cast<double>(count));
    const double last = std::max(std::min(std::min(r.x_end - x, r.y_end - y), count - 1.0), -1.0);
    // Both within the row's samples, so truncation is exact enough: it only
    // widens the stretch.
    return {static_cast<int>(first), static_cast<int>(last)};
}

// The gauge pixels the needle turned by `t` can touch.
Rect bounds_of(const Image& needle, PIXPOINT pivot, PIXPOINT ofs, Turn t) {
    if (needle.width == 0 || needle.height == 0) return {};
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

// Taps read straight from the bordered bitmap need every sample position
// and its step past the last to fit 16.16 in 32 bits.
constexpr int MOST_BORDERED_SIDE = 32000;

bool bordered_fits(const Image& needle, const NeedleShape& shape) {
    return shape.bordered.width == needle.width + 2 * NEEDLE_BORDER &&
           shape.bordered.height == needle.height + 2 * NEEDLE_BORDER &&
           needle.width <= MOST_BORDERED_SIDE && needle.height <= MOST_BORDERED_SIDE;
}

}  // namespace

Rect needle_bounds(const Image& needle, PIXPOINT pivot, PIXPOINT ofs, double degrees) {
    return bounds_of(needle, pivot, ofs, turn_of(degrees));
}

void draw_needle(Image& dst, const Image& needle, PIXPOINT pivot, PIXPOINT ofs, double degrees,
                 const Rect& clip) {
    draw_needle(dst, needle, needle_shape(needle), pivot, ofs, degrees, clip);
}

void draw_needle(Image& dst, const Image& needle, const NeedleShape& shape, PIXPOINT pivot,
                 PIXPOINT ofs, double degrees, const Rect& clip) {
    if (shape.parts.empty()) return;
    const Turn t = turn_of(degrees);
    const Rect area = intersect(intersect(bounds_of(needle, pivot, ofs, t), clip), dst.bounds());
    if (area.empty()) return;
    const double cx = pivot.x + 0.5;
    const double cy = pivot.y + 0.5;
    // Back from the gauge into the needle's bitmap, in 16.16 fixed point and in
    // coordinates whose integer part is the top-left tap of the bilinear 2 x 2.
    constexpr double ONE = 65536.0;
    const auto step_x = static_cast<int32_t>(std::llround(t.c * ONE));
    const auto step_y = static_cast<int32_t>(std::llround(-t.s * ONE));
    const double inverse_x = step_x != 0 ? 1.0 / step_x : 0.0;
    const double inverse_y = step_y != 0 ? 1.0 / step_y : 0.0;
    const double dx = area.x + 0.5 - cx;
    const double row_x = ofs.x + dx * t.c;
    const double row_y = ofs.y - dx * t.s;
    // Each part, with the rows it can be reached from: its corners, widened
    // by the taps' reach, turned onto the gauge, and two rows to spare for the
    // fixed point (rows outside are never sampled near it).
    const Rect whole{0, 0, needle.width, needle.height};
    const bool few = shape.parts.size() <= NEEDLE_SHAPE_PARTS;
    const std::span<const Rect> parts =
        few ? std::span<const Rect>(shape.parts) : std::span<const Rect>(&whole, 1);
    Reach reaches[NEEDLE_SHAPE_PARTS];
    int reach_count = 0;
    for (const Rect& r : parts) {
        const double us[2] = {r.x - 1.0 - ofs.x, static_cast<double>(r.x) + r.width - ofs.x};
        const double vs[2] = {r.y - 1.0 - ofs.y, static_cast<double>(r.y) + r.height - ofs.y};
        double low = 1e300, high = -1e300;
        for (double u : us) {
            for (double v : vs) {
                low = std::min(low, u * t.s + v * t.c);
                high = std::max(high, u * t.s + v * t.c);
            }
        }
        const auto row = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
        Reach& reach = reaches[reach_count++];
        reach.x_lo = static_cast<int64_t>(r.x - 1) << 16;
        reach.x_hi = static_cast<int64_t>(r.x + r.width) << 16;
        reach.y_lo = static_cast<int64_t>(r.y - 1) << 16;
        reach.y_hi = static_cast<int64_t>(r.y + r.height) << 16;
        axis_reach(reach.x_lo, reach.x_hi, step_x, reach.x_start, reach.x_end);
        axis_reach(reach.y_lo, reach.y_hi, step_y, reach.y_start, reach.y_end);
        reach.top = row(std::floor(cy - 0.5 + low)) - 2;
        reach.bottom = row(std::ceil(cy - 0.5 + high)) + 2;
    }
    const bool bordered = bordered_fits(needle, shape);
    const int stride = shape.bordered.width;
    const Pixel* const bordered_taps =
        bordered ? &shape.bordered.at(NEEDLE_BORDER, NEEDLE_BORDER) : nullptr;
    const NeedleTaps taps{needle.pixels.data(), static_cast<unsigned>(needle.width),
                          static_cast<unsigned>(needle.height)};
    const __m128i step = _mm_set_epi32(0, 0, step_y, step_x);
    Stretch stretches[NEEDLE_SHAPE_PARTS];
    for (int y = area.y; y < area.y + area.height; ++y) {
        const double dy = y + 0.5 - cy;
        const double gx = (row_x + dy * t.s) * ONE;
        const double gy = (row_y + dy * t.c) * ONE;
        const int64_t fx = round_half_away(gx);
        const int64_t fy = round_half_away(gy);
        const double x = gx * inverse_x;
        const double y_steps = gy * inverse_y;
        // Only the stretches of the row whose samples can reach the ink.
        int count = 0;
        for (int k = 0; k < reach_count; ++k) {
            const Reach& r = reaches[k];
            if (y < r.top || y > r.bottom) continue;
            // An axis without a step is in the reach or not for the whole row.
            if (step_x == 0 && (fx < r.x_lo || fx >= r.x_hi)) continue;
            if (step_y == 0 && (fy < r.y_lo || fy >= r.y_hi)) continue;
            stretches[count] = stretch_in(r, x, y_steps, area.width);
            count += stretches[count].first <= stretches[count].last;
        }
        // In order along the row (a few at most).
        for (int k = 1; k < count; ++k) {
            for (int j = k; j > 0 && stretches[j].first < stretches[j - 1].first; --j) {
                std::swap(stretches[j], stretches[j - 1]);
            }
        }
        Pixel* const row = &dst.at(area.x, y);
        int done = 0;  // samples before this one are drawn
        for (int k = 0; k < count; ++k) {
            const int first = std::max(stretches[k].first, done);
            const int last = stretches[k].last;
            if (first > last) continue;
            done = last + 1;
            const int64_t at_x = fx + static_cast<int64_t>(step_x) * first;
            const int64_t at_y = fy + static_cast<int64_t>(step_y) * first;
            if (bordered) {
                // Near a reach, so inside the bordered bitmap's 16.16 range.
                const __m128i at =
                    _mm_set_epi32(0, 0, static_cast<int32_t>(at_y), static_cast<int32_t>(at_x));
                draw_bordered_row(row + first, last - first + 1, at, step, bordered_taps, stride);
            } else {
                draw_checked_row(row + first, last - first + 1, at_x, at_y, step_x, step_y, taps);
            }
        }
    }
}

}  // namespace host
