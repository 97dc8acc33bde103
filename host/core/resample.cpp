#include "resample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace host {
namespace {

// Drawn pixel d covers [d * own, (d + 1) * own) and source pixel s covers
// [s * drawn, (s + 1) * drawn), both in units of 1 / drawn source pixels. The
// weights are the rounded running total of the covered share, so that they add
// up to exactly RESAMPLE_ONE.
AxisMap area_axis(int drawn, int own) {
    AxisMap m;
    m.start.reserve(static_cast<size_t>(drawn) + 1);
    const int64_t d_len = drawn;
    const int64_t o_len = own;
    for (int64_t d = 0; d < d_len; ++d) {
        m.start.push_back(static_cast<int>(m.taps.size()));
        const int64_t lo = d * o_len;
        const int64_t hi = lo + o_len;
        uint32_t given = 0;
        int64_t covered = 0;
        for (int64_t s = lo / d_len; s * d_len < hi && s < o_len; ++s) {
            covered += std::min(hi, (s + 1) * d_len) - std::max(lo, s * d_len);
            const auto total = static_cast<uint32_t>((covered * RESAMPLE_ONE + o_len / 2) / o_len);
            if (total > given) m.taps.push_back({static_cast<int>(s), total - given});
            given = total;
        }
    }
    m.start.push_back(static_cast<int>(m.taps.size()));
    return m;
}

AxisMap empty_axis() { return AxisMap{{0}, {}}; }

}  // namespace

AxisMap nearest_axis(int drawn, int own) {
    if (drawn <= 0 || own <= 0) return empty_axis();
    if (drawn < own) return area_axis(drawn, own);
    AxisMap m;
    m.start.reserve(static_cast<size_t>(drawn) + 1);
    for (int64_t d = 0; d < drawn; ++d) {
        m.start.push_back(static_cast<int>(d));
        m.taps.push_back({static_cast<int>((2 * d + 1) * own / (2 * int64_t{drawn})), RESAMPLE_ONE});
    }
    m.start.push_back(drawn);
    return m;
}

AxisMap bilinear_axis(int drawn, double factor, int own) {
    if (drawn <= 0 || own <= 0 || !(factor > 0.0) || !std::isfinite(factor)) return empty_axis();
    if (drawn < own) return area_axis(drawn, own);
    AxisMap m;
    m.start.reserve(static_cast<size_t>(drawn) + 1);
    for (int d = 0; d < drawn; ++d) {
        m.start.push_back(static_cast<int>(m.taps.size()));
        const double centre = std::clamp((d + 0.5) / factor, 0.5, own - 0.5) - 0.5;
        const int first = static_cast<int>(std::floor(centre));
        const auto second_weight =
            static_cast<uint32_t>(std::floor((centre - first) * RESAMPLE_ONE + 0.5));
        if (second_weight < RESAMPLE_ONE) m.taps.push_back({first, RESAMPLE_ONE - second_weight});
        if (second_weight > 0) m.taps.push_back({first + 1, second_weight});
    }
    m.start.push_back(static_cast<int>(m.taps.size()));
    return m;
}

namespace {

// The source column (row) of each drawn one in [from, from + count) of an axis
// whose every drawn pixel takes one source pixel whole; -1 where it lies off
// the source.
std::vector<int> single_sources(const AxisMap& m, int from, int count, int own) {
    std::vector<int> sources(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int s = m.taps[static_cast<size_t>(m.start[static_cast<size_t>(from + i)])].source;
        sources[static_cast<size_t>(i)] = s >= 0 && s < own ? s : -1;
    }
    return sources;
}

// Whether the sources run on one by one: the picture's own columns, unscaled.
bool consecutive(const std::vector<int>& sources) {
    for (size_t i = 1; i < sources.size(); ++i) {
        if (sources[i] < 0 || sources[i] != sources[0] + static_cast<int>(i)) return false;
    }
    return sources.empty() || sources[0] >= 0;
}

// One source pixel for each drawn one. Unscaled columns are drawn straight
// from the source row; others are gathered into a line, once for each run of
// drawn rows that take the same source row.
void draw_single(Image& dst, const Image& src, int x, int y, const AxisMap& columns, const AxisMap& rows,
                 const Rect& out) {
    const std::vector<int> cols = single_sources(columns, out.x - x, out.width, src.width);
    const std::vector<int> row_of = single_sources(rows, out.y - y, out.height, src.height);
    if (consecutive(cols)) {
        for (int i = 0; i < out.height; ++i) {
            const int sy = row_of[static_cast<size_t>(i)];
            if (sy >= 0) draw_row_over(&dst.at(out.x, out.y + i), &src.at(cols[0], sy), out.width);
        }
        return;
    }
    std::vector<Pixel> line(static_cast<size_t>(out.width));
    int built_for = -1;
    for (int i = 0; i < out.height; ++i) {
        const int sy = row_of[static_cast<size_t>(i)];
        if (sy < 0) continue;  // off the source: transparent, nothing drawn
        if (sy != built_for) {
            built_for = sy;
            const Pixel* source_row = &src.at(0, sy);
            for (int c = 0; c < out.width; ++c) {
                const int sx = cols[static_cast<size_t>(c)];
                line[static_cast<size_t>(c)] = sx >= 0 ? source_row[sx] : Pixel{};
            }
        }
        draw_row_over(&dst.at(out.x, out.y + i), line.data(), out.width);
    }
}

constexpr uint32_t HALF = (RESAMPLE_ONE * RESAMPLE_ONE) / 2;
constexpr int SHIFT = 24;  // RESAMPLE_ONE squared

// The row pass: for each source column c0 + i, `sums` holds four channel sums
// (each at most 255 * RESAMPLE_ONE) of the rows `a` and `b` by their weights.
void sum_rows(uint32_t* sums, const Pixel* a, uint32_t wa, const Pixel* b, uint32_t wb, int n) {
    int c = 0;
#ifdef __SSE2__
    // Pairs of 16-bit channels, one of each row, times the pair of weights.
    const __m128i w = _mm_set1_epi32(static_cast<int>(wa | (wb << 16)));
    const __m128i zero = _mm_setzero_si128();
    for (; c + 4 <= n; c += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + c));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + c));
        const __m128i lo = _mm_unpacklo_epi8(pa, pb);
        const __m128i hi = _mm_unpackhi_epi8(pa, pb);
        auto* s = reinterpret_cast<__m128i*>(sums + 4 * c);
        const __m128i add[4] = {_mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w),
                                _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w),
                                _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w),
                                _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w)};
        for (int k = 0; k < 4; ++k) _mm_storeu_si128(s + k, _mm_add_epi32(_mm_loadu_si128(s + k), add[k]));
    }
#endif
    for (; c < n; ++c) {
        uint32_t* s = sums + 4 * c;
        s[0] += wa * a[c].r + wb * b[c].r;
        s[1] += wa * a[c].g + wb * b[c].g;
        s[2] += wa * a[c].b + wb * b[c].b;
        s[3] += wa * a[c].a + wb * b[c].a;
    }
}

// The column pass for one drawn pixel: its taps' sums by their weights, rounded.
Pixel sum_columns(const uint32_t* sums, const AxisTap* tap, const AxisTap* end, int c0, int c1) {
#ifdef __SSE2__
    // A sum (below 2^20) times a weight (at most 2^12) in 16-bit halves: the
    // high half's product stays below 2^16, and the whole below 2^32.
    __m128i acc = _mm_set1_epi32(static_cast<int>(HALF));
    for (; tap != end; ++tap) {
        if (tap->source < c0 || tap->source > c1) continue;
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 4 * (tap->source - c0)));
        const __m128i w = _mm_set1_epi16(static_cast<short>(tap->weight));
        const __m128i product = _mm_add_epi32(_mm_mullo_epi16(s, w), _mm_slli_epi32(_mm_mulhi_epu16(s, w), 16));
        acc = _mm_add_epi32(acc, product);
    }
    acc = _mm_srli_epi32(acc, SHIFT);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc, acc), acc);
    const auto packed = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    return {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed >> 16),
            static_cast<uint8_t>(packed >> 24)};
#else
    uint32_t acc[4] = {HALF, HALF, HALF, HALF};
    for (; tap != end; ++tap) {
        if (tap->source < c0 || tap->source > c1) continue;
        const uint32_t* s = sums + 4 * (tap->source - c0);
        for (int k = 0; k < 4; ++k) acc[k] += tap->weight * s[k];
    }
    return {static_cast<uint8_t>(acc[0] >> SHIFT), static_cast<uint8_t>(acc[1] >> SHIFT),
            static_cast<uint8_t>(acc[2] >> SHIFT), static_cast<uint8_t>(acc[3] >> SHIFT)};
#endif
}

#ifdef __SSE2__
// Narrow sums. When every weight of an axis is a multiple of a power of two,
// the weights divided by it sum to less; when the products of both axes' sums
// stay below 2^16 (halves, quarters, the bilinear weights of scales 2, 4, 8),
// the same sums are exact in 16 bits and eight channels go in one step.
struct Narrow {
    int column_bits = 0;  // the weights' common power of two, divided out
    int row_bits = 0;
    int shift = SHIFT;    // of the rounded result
};

int common_bits(const AxisTap* tap, const AxisTap* end) {
    uint32_t any = 0;
    for (; tap != end; ++tap) any |= tap->weight;
    int bits = 0;
    while (bits < 12 && (any & (1u << bits)) == 0) ++bits;
    return bits;
}

std::optional<Narrow> narrow_sums(const AxisMap& columns, size_t first_tap, size_t end_tap, const AxisMap& rows,
                                  size_t first_row_tap, size_t end_row_tap) {
    Narrow n;
    n.column_bits = common_bits(columns.taps.data() + first_tap, columns.taps.data() + end_tap);
    n.row_bits = common_bits(rows.taps.data() + first_row_tap, rows.taps.data() + end_row_tap);
    if (n.column_bits + n.row_bits > 23) n.column_bits = 23 - n.row_bits;
    // 255 times the largest total weight of both axes, plus the rounding half.
    if ((RESAMPLE_ONE >> n.column_bits) * (RESAMPLE_ONE >> n.row_bits) > 256) return std::nullopt;
    n.shift = SHIFT - n.column_bits - n.row_bits;
    return n;
}

// sums (four 16-bit channels for each column) += w * row.
void sum_row_narrow(uint16_t* sums, const Pixel* row, uint16_t w, int n) {
    const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
    const __m128i zero = _mm_setzero_si128();
    int c = 0;
    for (; c + 4 <= n; c += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c));
        auto* s = reinterpret_cast<__m128i*>(sums + 4 * c);
        const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), weight);
        const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), weight);
        _mm_storeu_si128(s, _mm_add_epi16(_mm_loadu_si128(s), lo));
        _mm_storeu_si128(s + 1, _mm_add_epi16(_mm_loadu_si128(s + 1), hi));
    }
    for (; c < n; ++c) {
        uint16_t* s = sums + 4 * c;
        s[0] = static_cast<uint16_t>(s[0] + w * row[c].r);
        s[1] = static_cast<uint16_t>(s[1] + w * row[c].g);
        s[2] = static_cast<uint16_t>(s[2] + w * row[c].b);
        s[3] = static_cast<uint16_t>(s[3] + w * row[c].a);
    }
}

// Two neighbouring columns' sums at once: the weights of the first in the low
// four lanes, of the second (0 for a lone tap) in the high four.
struct TapPair {
    int offset = 0;  // of the first column's sums, in channels
    int16_t weights[8] = {};
};

// The pairs of each drawn column in [from, from + count): pairs[first[i] .. first[i + 1]).
void narrow_pairs(const AxisMap& columns, int from, int count, int c0, int c1, int bits,
                  std::vector<TapPair>& pairs, std::vector<int>& first) {
    pairs.clear();
    first.assign(1, 0);
    for (int i = 0; i < count; ++i) {
        const AxisTap* tap = columns.taps.data() + columns.start[static_cast<size_t>(from + i)];
        const AxisTap* end = columns.taps.data() + columns.start[static_cast<size_t>(from + i + 1)];
        while (tap != end) {
            if (tap->source < c0 || tap->source > c1) {
                ++tap;
                continue;
            }
            TapPair p;
            p.offset = 4 * (tap->source - c0);
            const auto w0 = static_cast<int16_t>(tap->weight >> bits);
            int16_t w1 = 0;
            if (tap + 1 != end && tap[1].source == tap->source + 1 && tap[1].source <= c1) {
                w1 = static_cast<int16_t>(tap[1].weight >> bits);
                ++tap;
            }
            ++tap;
            for (int k = 0; k < 4; ++k) {
                p.weights[k] = w0;
                p.weights[4 + k] = w1;
            }
            pairs.push_back(p);
        }
        first.push_back(static_cast<int>(pairs.size()));
    }
}

Pixel sum_columns_narrow(const uint16_t* sums, const TapPair* pair, const TapPair* end, const Narrow& n) {
    __m128i acc = _mm_setzero_si128();
    for (; pair != end; ++pair) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + pair->offset));
        acc = _mm_add_epi16(acc, _mm_mullo_epi16(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair->weights))));
    }
    acc = _mm_add_epi16(acc, _mm_srli_si128(acc, 8));
    acc = _mm_add_epi16(acc, _mm_set1_epi16(static_cast<short>(1u << (n.shift - 1))));
    acc = _mm_srli_epi16(acc, n.shift);
    const auto packed = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(acc, acc)));
    return {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed >> 16),
            static_cast<uint8_t>(packed >> 24)};
}
#endif

// Weighted: for each drawn row, the source columns it needs are summed down
// its row taps first, then each drawn pixel sums those sums along its column
// taps. Summing is exact, so the order of the taps does not matter.
void draw_weighted(Image& dst, const Image& src, int x, int y, const AxisMap& columns, const AxisMap& rows,
                   const Rect& out) {
    const size_t first_tap = static_cast<size_t>(columns.start[static_cast<size_t>(out.x - x)]);
    const size_t end_tap = static_cast<size_t>(columns.start[static_cast<size_t>(out.x - x + out.width)]);
    int c0 = INT_MAX, c1 = INT_MIN;
    for (size_t t = first_tap; t < end_tap; ++t) {
        c0 = std::min(c0, columns.taps[t].source);
        c1 = std::max(c1, columns.taps[t].source);
    }
    c0 = std::max(c0, 0);
    c1 = std::min(c1, src.width - 1);
    if (c0 > c1) return;  // every tap lies off the source: nothing is drawn
    const int n = c1 - c0 + 1;
    std::vector<uint32_t> sums;
    std::vector<Pixel> line(static_cast<size_t>(out.width));
#ifdef __SSE2__
    const std::optional<Narrow> narrow =
        narrow_sums(columns, first_tap, end_tap, rows, static_cast<size_t>(rows.start[static_cast<size_t>(out.y - y)]),
                    static_cast<size_t>(rows.start[static_cast<size_t>(out.y - y + out.height)]));
    // One column more than the source's, 0, for the second half of a lone tap.
    std::vector<uint16_t> narrow_sums_of(narrow ? static_cast<size_t>(n + 1) * 4 : 0);
    std::vector<TapPair> pairs;
    std::vector<int> first_pair;
    if (narrow) narrow_pairs(columns, out.x - x, out.width, c0, c1, narrow->column_bits, pairs, first_pair);
#else
    const bool narrow = false;
#endif
    if (!narrow) sums.resize(static_cast<size_t>(n) * 4);
    std::vector<AxisTap> on_source;
    size_t built_start = SIZE_MAX, built_end = SIZE_MAX;
    for (int yy = out.y; yy < out.y + out.height; ++yy) {
        const size_t d = static_cast<size_t>(yy - y);
        const size_t r0 = static_cast<size_t>(rows.start[d]);
        const size_t r1 = static_cast<size_t>(rows.start[d + 1]);
        const bool same_taps =
            built_start != SIZE_MAX && r1 - r0 == built_end - built_start &&
            std::equal(rows.taps.begin() + static_cast<std::ptrdiff_t>(r0),
                       rows.taps.begin() + static_cast<std::ptrdiff_t>(r1),
                       rows.taps.begin() + static_cast<std::ptrdiff_t>(built_start),
                       [](const AxisTap& a, const AxisTap& b) { return a.source == b.source && a.weight == b.weight; });
        if (!same_taps) {
            built_start = r0;
            built_end = r1;
            on_source.clear();
            for (size_t t = r0; t < r1; ++t) {
                if (rows.taps[t].source >= 0 && rows.taps[t].source < src.height) on_source.push_back(rows.taps[t]);
            }
#ifdef __SSE2__
            if (narrow) {
                std::fill(narrow_sums_of.begin(), narrow_sums_of.end(), uint16_t{0});
                for (const AxisTap& tap : on_source) {
                    sum_row_narrow(narrow_sums_of.data(), &src.at(c0, tap.source),
                                   static_cast<uint16_t>(tap.weight >> narrow->row_bits), n);
                }
                for (int i = 0; i < out.width; ++i) {
                    line[static_cast<size_t>(i)] =
                        sum_columns_narrow(narrow_sums_of.data(), pairs.data() + first_pair[static_cast<size_t>(i)],
                                           pairs.data() + first_pair[static_cast<size_t>(i) + 1], *narrow);
                }
                draw_row_over(&dst.at(out.x, yy), line.data(), out.width);
                continue;
            }
#endif
            std::fill(sums.begin(), sums.end(), 0u);
            for (size_t t = 0; t < on_source.size(); t += 2) {
                // Two rows at a time; an odd one out pairs with itself, weighed 0.
                const AxisTap a = on_source[t];
                const AxisTap b = t + 1 < on_source.size() ? on_source[t + 1] : AxisTap{a.source, 0};
                sum_rows(sums.data(), &src.at(c0, a.source), a.weight, &src.at(c0, b.source), b.weight, n);
            }
            for (int i = 0; i < out.width; ++i) {
                const size_t c = static_cast<size_t>(out.x - x + i);
                line[static_cast<size_t>(i)] =
                    sum_columns(sums.data(), columns.taps.data() + columns.start[c],
                                columns.taps.data() + columns.start[c + 1], c0, c1);
            }
        }
        draw_row_over(&dst.at(out.x, yy), line.data(), out.width);
    }
}

}  // namespace

void draw_resampled(Image& dst, const Image& src, int x, int y, const AxisMap& columns, const AxisMap& rows,
                    const Rect& clip) {
    const Rect out = intersect(intersect({x, y, columns.drawn(), rows.drawn()}, clip), dst.bounds());
    if (out.empty() || src.width == 0 || src.height == 0) return;
    if (columns.single() && rows.single()) {
        draw_single(dst, src, x, y, columns, rows, out);
    } else {
        draw_weighted(dst, src, x, y, columns, rows, out);
    }
}

Image scaled(const Image& src, double factor) { return scaled(src, factor, factor); }

Image scaled(const Image& src, double factor_x, double factor_y) {
    if (!(factor_x > 0.0) || !std::isfinite(factor_x) || !(factor_y > 0.0) || !std::isfinite(factor_y)) {
        return {};
    }
    const int w = static_cast<int>(std::lround(src.width * factor_x));
    const int h = static_cast<int>(std::lround(src.height * factor_y));
    if (w == src.width && h == src.height) return src;
    Image out(w, h);
    draw_resampled(out, src, 0, 0, bilinear_axis(w, factor_x, src.width), bilinear_axis(h, factor_y, src.height),
                   out.bounds());
    return out;
}

}  // namespace host
