#include "needle_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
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

bool fits_32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The needle's bitmap as the row loop reads it: plain locals, so that the
// stores into the gauge's bytes do not make the compiler read them again.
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

// The bilinear mix of the 2 x 2 taps `upper` (p00, p10) and `lower` (p01, p11),
// eight bytes each, with weights wx, wy out of 256, drawn "over" `to`. The
// same arithmetic as mixing one channel at a time:
//   top = p00 * (256 - wx) + p10 * wx, bottom likewise, both < 2^16;
//   mix = (top * (256 - wy) + bottom * wy + 2^15) >> 16;
//   over = mix + (to * (255 - mix.a) + 127) / 255, kept to 8 bits.
inline void mix_over(Pixel* to, __m128i upper, __m128i lower, unsigned wx, unsigned wy) {
    const __m128i zero = _mm_setzero_si128();
    const auto ux = static_cast<short>(wx);
    const auto kx = static_cast<short>(256 - wx);
    const auto uy = static_cast<short>(wy);
    const auto ky = static_cast<short>(256 - wy);
    const __m128i weight_x = _mm_set_epi16(ux, ux, ux, ux, kx, kx, kx, kx);
    const __m128i weight_y = _mm_set_epi16(uy, uy, uy, uy, ky, ky, ky, ky);
    const __m128i upper16 = _mm_mullo_epi16(_mm_unpacklo_epi8(upper, zero), weight_x);
    const __m128i lower16 = _mm_mullo_epi16(_mm_unpacklo_epi8(lower, zero), weight_x);
    // Lanes 0-3: top, lanes 4-7: bottom.
    const __m128i rows =
        _mm_add_epi16(_mm_unpacklo_epi64(upper16, lower16), _mm_unpackhi_epi64(upper16, lower16));
    const __m128i low = _mm_mullo_epi16(rows, weight_y);
    const __m128i high = _mm_mulhi_epu16(rows, weight_y);
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high)),
                                      _mm_set1_epi32(32768));
    const __m128i mix16 = _mm_packs_epi32(_mm_srli_epi32(sum, 16), zero);  // each <= 255
    const auto alpha = static_cast<unsigned>(_mm_extract_epi16(mix16, 3));
    if (alpha == 0) return;
    if (alpha == 255) {
        store_pixel(to, _mm_packus_epi16(mix16, zero));
        return;
    }
    // (v + 127) / 255 for v <= 65152 is ((v + 127) * 0x8081) >> 23.
    const __m128i kept = _mm_mullo_epi16(_mm_unpacklo_epi8(load_pixel(to), zero),
                                         _mm_set1_epi16(static_cast<short>(255 - alpha)));
    const __m128i part = _mm_srli_epi16(
        _mm_mulhi_epu16(_mm_add_epi16(kept, _mm_set1_epi16(127)), _mm_set1_epi16(static_cast<short>(0x8081))), 7);
    // Bytes wrap as the per-channel sum did.
    const __m128i over = _mm_and_si128(_mm_add_epi16(mix16, part), _mm_set1_epi16(0xFF));
    store_pixel(to, _mm_packus_epi16(over, zero));
}

// One row's stretch: `count` gauge pixels from `to` on, sampled at (fx, fy)
// and each step after it. Fixed is int32_t wherever the row's coordinates fit
// it (every bitmap the host decodes), which keeps the loop in registers.
template <typename Fixed>
void draw_needle_row(Pixel* to, int count, Fixed fx, Fixed fy, Fixed step_x, Fixed step_y,
                     const NeedleTaps& n) {
    const Pixel* const taps = n.pixels;
    const unsigned w = n.width;
    const unsigned h = n.height;
    const size_t stride = w;
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < count; ++i, fx += step_x, fy += step_y) {
        const int ix = static_cast<int>(fx >> 16);
        const int iy = static_cast<int>(fy >> 16);
        __m128i upper;
        __m128i lower;
        if (static_cast<unsigned>(ix) < w - 1 && static_cast<unsigned>(iy) < h - 1) {
            // All four taps inside: read them straight.
            const Pixel* q = taps + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix);
            upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q));
            lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + stride));
        } else {
            if (ix < -1 || iy < -1 || ix >= static_cast<int>(w) || iy >= static_cast<int>(h)) continue;
            auto tap = [&](int x, int y) -> __m128i {
                return static_cast<unsigned>(x) < w && static_cast<unsigned>(y) < h
                           ? load_pixel(taps + static_cast<size_t>(y) * stride + static_cast<size_t>(x))
                           : zero;
            };
            upper = _mm_unpacklo_epi32(tap(ix, iy), tap(ix + 1, iy));
            lower = _mm_unpacklo_epi32(tap(ix, iy + 1), tap(ix + 1, iy + 1));
        }
        // Bytes 3 and 7 are the two alphas of each pair.
        const int zero_bytes = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(upper, lower), zero));
        if ((zero_bytes & 0x88) == 0x88) continue;
        // Four equal taps mix to themselves exactly (a needle's flat inside).
        const __m128i first = _mm_shuffle_epi32(upper, 0);
        const int equal = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(upper, first), _mm_cmpeq_epi32(lower, first)));
        if ((equal & 0xFF) == 0xFF) {
            const auto p = static_cast<uint32_t>(_mm_cvtsi128_si32(upper));
            if (p >> 24 == 255) {
                store_pixel(to + i, upper);
                continue;
            }
        }
        mix_over(to + i, upper, lower, static_cast<unsigned>(fx >> 8) & 0xFFu,
                 static_cast<unsigned>(fy >> 8) & 0xFFu);
    }
}

// The coordinates are linear along a stretch, so its ends bound them all.
void draw_stretch(Pixel* to, int count, int64_t fx, int64_t fy, int64_t step_x, int64_t step_y,
                  const NeedleTaps& taps) {
    if (fits_32(fx) && fits_32(fy) && fits_32(fx + step_x * (count - 1)) && fits_32(fy + step_y * (count - 1))) {
        draw_needle_row<int32_t>(to, count, static_cast<int32_t>(fx), static_cast<int32_t>(fy),
                                 static_cast<int32_t>(step_x), static_cast<int32_t>(step_y), taps);
    } else {
        draw_needle_row<int64_t>(to, count, fx, fy, step_x, step_y, taps);
    }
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
    draw_needle(dst, needle, needle_shape(needle), pivot, ofs, degrees, clip);
}

void draw_needle(Image& dst, const Image& needle, const NeedleShape& shape, PIXPOINT pivot, PIXPOINT ofs,
                 double degrees, const Rect& clip) {
    const Rect area =
        intersect(intersect(needle_bounds(needle, pivot, ofs, degrees), clip), dst.bounds());
    if (area.empty() || shape.parts.empty()) return;
    const Turn t = turn_of(degrees);
    const double cx = pivot.x + 0.5;
    const double cy = pivot.y + 0.5;
    const NeedleTaps taps{needle.pixels.data(), static_cast<unsigned>(needle.width),
                          static_cast<unsigned>(needle.height)};
    // Back from the gauge into the needle's bitmap, in 16.16 fixed point and in
    // coordinates whose integer part is the top-left tap of the bilinear 2 x 2.
    constexpr double ONE = 65536.0;
    const auto step_x = static_cast<int64_t>(std::llround(t.c * ONE));
    const auto step_y = static_cast<int64_t>(std::llround(-t.s * ONE));
    const double inverse_x = step_x != 0 ? 1.0 / static_cast<double>(step_x) : 0.0;
    const double inverse_y = step_y != 0 ? 1.0 / static_cast<double>(step_y) : 0.0;
    const double dx = area.x + 0.5 - cx;
    const double row_x = ofs.x + dx * t.c;
    const double row_y = ofs.y - dx * t.s;
    // Each part, with the rows it can be reached from: its corners, widened
    // by the taps' reach, turned onto the gauge, and two rows to spare for the
    // fixed point (rows outside are never sampled near it).
    struct Part {
        int64_t x_lo, x_hi, y_lo, y_hi;  // the samples that reach it, 16.16
        int top, bottom;
    };
    const Rect whole{0, 0, needle.width, needle.height};
    const bool few = shape.parts.size() <= NEEDLE_SHAPE_PARTS;
    Part parts[NEEDLE_SHAPE_PARTS];
    int part_count = 0;
    for (const Rect& r : few ? shape.parts : std::vector<Rect>{whole}) {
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
        parts[part_count++] = {static_cast<int64_t>(r.x - 1) << 16, static_cast<int64_t>(r.x + r.width) << 16,
                               static_cast<int64_t>(r.y - 1) << 16, static_cast<int64_t>(r.y + r.height) << 16,
                               row(std::floor(cy - 0.5 + low)) - 2, row(std::ceil(cy - 0.5 + high)) + 2};
    }
    struct Stretch {
        int first;
        int last;
    };
    Stretch stretches[NEEDLE_SHAPE_PARTS];
    for (int y = area.y; y < area.y + area.height; ++y) {
        const double dy = y + 0.5 - cy;
        const int64_t fx = round_half_away((row_x + dy * t.s) * ONE);
        const int64_t fy = round_half_away((row_y + dy * t.c) * ONE);
        // Only the stretches of the row whose samples can reach the ink: a
        // sample's taps are the pixel it falls in and the ones right and below.
        int count = 0;
        for (int k = 0; k < part_count; ++k) {
            const Part& part = parts[k];
            if (y < part.top || y > part.bottom) continue;
            Stretch s{0, area.width - 1};
            keep_inside(fx, step_x, inverse_x, part.x_lo, part.x_hi, s.first, s.last);
            keep_inside(fy, step_y, inverse_y, part.y_lo, part.y_hi, s.first, s.last);
            stretches[count] = s;
            count += s.first <= s.last;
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
            draw_stretch(row + first, last - first + 1, fx + step_x * first, fy + step_y * first, step_x, step_y,
                         taps);
        }
    }
}

}  // namespace host
