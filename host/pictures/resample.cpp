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
        m.taps.push_back(
            {static_cast<int>((2 * d + 1) * own / (2 * int64_t{drawn})), RESAMPLE_ONE});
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

// line[c] = row[columns[c]], a loop of its own: inlined into the drawing, the
// plain loop read its pointers back from the stack for every pixel.
[[gnu::noinline]] void gather(Pixel* __restrict line, const Pixel* __restrict row,
                              const int* __restrict columns, int count) {
    for (int c = 0; c < count; ++c) line[c] = row[columns[c]];
}

// One source pixel for each drawn one. Unscaled columns are drawn straight
// from the source row; others are gathered into a line, once for each run of
// drawn rows that take the same source row.
void draw_single(Image& dst, const Image& src, int x, int y, const AxisMap& columns,
                 const AxisMap& rows, const Rect& out) {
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
    const bool all_on_source = std::find(cols.begin(), cols.end(), -1) == cols.end();
    int built_for = -1;
    for (int i = 0; i < out.height; ++i) {
        const int sy = row_of[static_cast<size_t>(i)];
        if (sy < 0) continue;  // off the source: transparent, nothing drawn
        if (sy != built_for) {
            built_for = sy;
            const Pixel* source_row = &src.at(0, sy);
            if (all_on_source) {
                gather(line.data(), source_row, cols.data(), out.width);
            } else {
                for (int c = 0; c < out.width; ++c) {
                    const int sx = cols[static_cast<size_t>(c)];
                    line[static_cast<size_t>(c)] = sx >= 0 ? source_row[sx] : Pixel{};
                }
            }
        }
        draw_row_over(&dst.at(out.x, out.y + i), line.data(), out.width);
    }
}

constexpr uint32_t HALF = (RESAMPLE_ONE * RESAMPLE_ONE) / 2;
constexpr int SHIFT = 24;  // RESAMPLE_ONE squared

// The row pass: for each source column c0 + i, `sums` holds four channel sums
// (each at most 255 * RESAMPLE_ONE) of the rows `a` and `b` by their weights,
// added to what it held unless `first`.
void sum_rows(uint32_t* sums, const Pixel* a, uint32_t wa, const Pixel* b, uint32_t wb, int n,
              bool first) {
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
        for (int k = 0; k < 4; ++k) {
            _mm_storeu_si128(s + k, first ? add[k] : _mm_add_epi32(_mm_loadu_si128(s + k), add[k]));
        }
    }
#endif
    for (; c < n; ++c) {
        uint32_t* s = sums + 4 * c;
        const uint32_t add[4] = {wa * a[c].r + wb * b[c].r, wa * a[c].g + wb * b[c].g,
                                 wa * a[c].b + wb * b[c].b, wa * a[c].a + wb * b[c].a};
        for (int k = 0; k < 4; ++k) s[k] = first ? add[k] : s[k] + add[k];
    }
}

#ifdef __SSE2__
// Four channels packed as bytes, r first.
Pixel unpacked(uint32_t packed) {
    return {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8),
            static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 24)};
}
#endif

// One step of the column pass: the sums from `offset` (in channels) by eight
// 16-bit weights. Wide sums: one source column's four 32-bit sums, its weight
// in every lane. Narrow sums: two neighbouring columns' four 16-bit sums, the
// first's weight in the low four lanes, the second's (0 for a lone tap) in the
// high four.
struct ColumnStep {
    int offset = 0;
    int16_t weights[8] = {};
};

// The column pass of a run of drawn pixels: `per` steps for each, the same
// number for every pixel (the short ones padded with steps weighing 0), so
// that four pixels go through it side by side.
struct ColumnPlan {
    int per = 0;
    std::vector<ColumnStep> steps;  // drawn pixel i: steps[i * per .. (i + 1) * per)
};

// Steps for drawn columns [from, from + count): `steps_of(tap, end, put)` calls
// put(step) for each step of one drawn column's taps and returns past the taps
// it took.
template <typename StepsOf>
ColumnPlan column_plan(const AxisMap& columns, int from, int count, StepsOf steps_of) {
    auto taps_of = [&](int i) {
        return std::pair{columns.taps.data() + columns.start[static_cast<size_t>(from + i)],
                         columns.taps.data() + columns.start[static_cast<size_t>(from + i + 1)]};
    };
    ColumnPlan plan;
    plan.per = 1;
    for (int i = 0; i < count; ++i) {
        int steps = 0;
        for (auto [tap, end] = taps_of(i); tap != end;)
            tap = steps_of(tap, end, [&](const ColumnStep&) { ++steps; });
        plan.per = std::max(plan.per, steps);
    }
    plan.steps.assign(static_cast<size_t>(count) * static_cast<size_t>(plan.per), ColumnStep{});
    for (int i = 0; i < count; ++i) {
        ColumnStep* put =
            plan.steps.data() + static_cast<size_t>(i) * static_cast<size_t>(plan.per);
        for (auto [tap, end] = taps_of(i); tap != end;)
            tap = steps_of(tap, end, [&](const ColumnStep& s) { *put++ = s; });
    }
    return plan;
}

// The taps of drawn columns [from, from + count) on source columns [c0, c1],
// one step each; taps off the source add nothing and are left out.
ColumnPlan wide_plan(const AxisMap& columns, int from, int count, int c0, int c1) {
    return column_plan(columns, from, count,
                       [c0, c1](const AxisTap* tap, const AxisTap*, auto put) {
                           if (tap->source >= c0 && tap->source <= c1) {
                               ColumnStep step;
                               step.offset = 4 * (tap->source - c0);
                               std::fill(std::begin(step.weights), std::end(step.weights),
                                         static_cast<int16_t>(tap->weight));
                               put(step);
                           }
                           return tap + 1;
                       });
}

#ifdef __SSE2__
// A drawn pixel's four channel totals (rounded, shifted) from wide sums.
inline __m128i wide_pixel(const uint32_t* sums, const ColumnStep* step, int per) {
    // A sum (below 2^20) times a weight (at most 2^12) in 16-bit halves: the
    // high half's product stays below 2^16, and the whole below 2^32.
    __m128i acc = _mm_set1_epi32(static_cast<int>(HALF));
    for (int k = 0; k < per; ++k) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + step[k].offset));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step[k].weights));
        acc = _mm_add_epi32(
            acc, _mm_add_epi32(_mm_mullo_epi16(s, w), _mm_slli_epi32(_mm_mulhi_epu16(s, w), 16)));
    }
    return _mm_srli_epi32(acc, SHIFT);
}
#endif

void wide_columns(Pixel* line, const uint32_t* sums, const ColumnPlan& plan, int count) {
    const ColumnStep* step = plan.steps.data();
    const int per = plan.per;
    int i = 0;
#ifdef __SSE2__
    for (; i + 4 <= count; i += 4, step += 4 * per) {
        const __m128i a =
            _mm_packs_epi32(wide_pixel(sums, step, per), wide_pixel(sums, step + per, per));
        const __m128i b = _mm_packs_epi32(wide_pixel(sums, step + 2 * per, per),
                                          wide_pixel(sums, step + 3 * per, per));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), _mm_packus_epi16(a, b));
    }
    for (; i < count; ++i, step += per) {
        const __m128i a = _mm_packs_epi32(wide_pixel(sums, step, per), _mm_setzero_si128());
        const auto packed = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, a)));
        line[i] = unpacked(packed);
    }
#else
    for (; i < count; ++i, step += per) {
        uint32_t acc[4] = {HALF, HALF, HALF, HALF};
        for (int k = 0; k < per; ++k) {
            const uint32_t* s = sums + step[k].offset;
            const auto w = static_cast<uint32_t>(static_cast<uint16_t>(step[k].weights[0]));
            for (int c = 0; c < 4; ++c) acc[c] += w * s[c];
        }
        line[i] = {static_cast<uint8_t>(acc[0] >> SHIFT), static_cast<uint8_t>(acc[1] >> SHIFT),
                   static_cast<uint8_t>(acc[2] >> SHIFT), static_cast<uint8_t>(acc[3] >> SHIFT)};
    }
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
    int shift = SHIFT;  // of the rounded result
};

int common_bits(const AxisTap* tap, const AxisTap* end) {
    uint32_t any = 0;
    for (; tap != end; ++tap) any |= tap->weight;
    int bits = 0;
    while (bits < 12 && (any & (1u << bits)) == 0) ++bits;
    return bits;
}

std::optional<Narrow> narrow_sums(const AxisMap& columns, size_t first_tap, size_t end_tap,
                                  const AxisMap& rows, size_t first_row_tap, size_t end_row_tap) {
    Narrow n;
    n.column_bits = common_bits(columns.taps.data() + first_tap, columns.taps.data() + end_tap);
    n.row_bits = common_bits(rows.taps.data() + first_row_tap, rows.taps.data() + end_row_tap);
    if (n.column_bits + n.row_bits > 23) n.column_bits = 23 - n.row_bits;
    // 255 times the largest total weight of both axes, plus the rounding half.
    if ((RESAMPLE_ONE >> n.column_bits) * (RESAMPLE_ONE >> n.row_bits) > 256) return std::nullopt;
    n.shift = SHIFT - n.column_bits - n.row_bits;
    return n;
}

// sums (four 16-bit channels for each column) = w * row, added to what they
// held unless `first`.
void sum_row_narrow(uint16_t* sums, const Pixel* row, uint16_t w, int n, bool first) {
    const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
    const __m128i zero = _mm_setzero_si128();
    int c = 0;
    for (; c + 4 <= n; c += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c));
        auto* s = reinterpret_cast<__m128i*>(sums + 4 * c);
        const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), weight);
        const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), weight);
        _mm_storeu_si128(s, first ? lo : _mm_add_epi16(_mm_loadu_si128(s), lo));
        _mm_storeu_si128(s + 1, first ? hi : _mm_add_epi16(_mm_loadu_si128(s + 1), hi));
    }
    for (; c < n; ++c) {
        uint16_t* s = sums + 4 * c;
        const uint8_t channels[4] = {row[c].r, row[c].g, row[c].b, row[c].a};
        for (int k = 0; k < 4; ++k)
            s[k] = static_cast<uint16_t>((first ? 0 : s[k]) + w * channels[k]);
    }
}

// The taps of drawn columns [from, from + count) on source columns [c0, c1],
// neighbours in pairs, their weights divided by 2^bits.
ColumnPlan narrow_plan(const AxisMap& columns, int from, int count, int c0, int c1, int bits) {
    return column_plan(
        columns, from, count, [c0, c1, bits](const AxisTap* tap, const AxisTap* end, auto put) {
            if (tap->source < c0 || tap->source > c1) return tap + 1;
            ColumnStep step;
            step.offset = 4 * (tap->source - c0);
            const auto w0 = static_cast<int16_t>(tap->weight >> bits);
            int16_t w1 = 0;
            if (tap + 1 != end && tap[1].source == tap->source + 1 && tap[1].source <= c1) {
                w1 = static_cast<int16_t>(tap[1].weight >> bits);
                ++tap;
            }
            for (int k = 0; k < 4; ++k) {
                step.weights[k] = w0;
                step.weights[4 + k] = w1;
            }
            put(step);
            return tap + 1;
        });
}

// A drawn pixel's channel totals from narrow sums, in two halves to be added.
inline __m128i narrow_halves(const uint16_t* sums, const ColumnStep* step, int per) {
    __m128i acc = _mm_setzero_si128();
    for (int k = 0; k < per; ++k) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + step[k].offset));
        acc = _mm_add_epi16(
            acc,
            _mm_mullo_epi16(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(step[k].weights))));
    }
    return acc;
}

void narrow_columns(Pixel* line, const uint16_t* sums, const ColumnPlan& plan, int count,
                    const Narrow& n) {
    const ColumnStep* step = plan.steps.data();
    const int per = plan.per;
    const __m128i round = _mm_set1_epi16(static_cast<short>(1u << (n.shift - 1)));
    const __m128i shift = _mm_cvtsi32_si128(n.shift);
    auto finish = [&](__m128i totals) {
        return _mm_srl_epi16(_mm_add_epi16(totals, round), shift);
    };
    auto one_pair = [sums](const ColumnStep& at) {
        return _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + at.offset)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.weights)));
    };
    int i = 0;
    if (per == 1) {
        // One pair of source columns to every drawn column (halved, bilinear).
        for (; i + 4 <= count; i += 4, step += 4) {
            const __m128i h0 = one_pair(step[0]), h1 = one_pair(step[1]), h2 = one_pair(step[2]),
                          h3 = one_pair(step[3]);
            const __m128i a =
                finish(_mm_add_epi16(_mm_unpacklo_epi64(h0, h1), _mm_unpackhi_epi64(h0, h1)));
            const __m128i b =
                finish(_mm_add_epi16(_mm_unpacklo_epi64(h2, h3), _mm_unpackhi_epi64(h2, h3)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), _mm_packus_epi16(a, b));
        }
    }
    for (; i + 4 <= count; i += 4, step += 4 * per) {
        const __m128i h0 = narrow_halves(sums, step, per),
                      h1 = narrow_halves(sums, step + per, per);
        const __m128i h2 = narrow_halves(sums, step + 2 * per, per),
                      h3 = narrow_halves(sums, step + 3 * per, per);
        // Low halves of two pixels beside their high halves: one add gives both.
        const __m128i a =
            finish(_mm_add_epi16(_mm_unpacklo_epi64(h0, h1), _mm_unpackhi_epi64(h0, h1)));
        const __m128i b =
            finish(_mm_add_epi16(_mm_unpacklo_epi64(h2, h3), _mm_unpackhi_epi64(h2, h3)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), _mm_packus_epi16(a, b));
    }
    for (; i < count; ++i, step += per) {
        const __m128i h = narrow_halves(sums, step, per);
        const __m128i a = finish(_mm_add_epi16(h, _mm_srli_si128(h, 8)));
        const auto packed = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, a)));
        line[i] = unpacked(packed);
    }
}

// A source row's narrow sums along the column plan, not yet rounded: four
// 16-bit totals for each drawn column.
void narrow_row_totals(uint16_t* totals, const uint16_t* sums, const ColumnPlan& plan, int count) {
    const ColumnStep* step = plan.steps.data();
    const int per = plan.per;
    int i = 0;
    if (per == 1) {
        // One pair of source columns to every drawn column (bilinear).
        for (; i + 2 <= count; i += 2, step += 2) {
            const __m128i h0 = _mm_mullo_epi16(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + step[0].offset)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(step[0].weights)));
            const __m128i h1 = _mm_mullo_epi16(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + step[1].offset)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(step[1].weights)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(totals + 4 * i),
                             _mm_add_epi16(_mm_unpacklo_epi64(h0, h1), _mm_unpackhi_epi64(h0, h1)));
        }
    }
    for (; i + 2 <= count; i += 2, step += 2 * per) {
        const __m128i h0 = narrow_halves(sums, step, per),
                      h1 = narrow_halves(sums, step + per, per);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(totals + 4 * i),
                         _mm_add_epi16(_mm_unpacklo_epi64(h0, h1), _mm_unpackhi_epi64(h0, h1)));
    }
    for (; i < count; ++i, step += per) {
        const __m128i h = narrow_halves(sums, step, per);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(totals + 4 * i),
                         _mm_add_epi16(h, _mm_srli_si128(h, 8)));
    }
}

// A drawn row from the totals of its source rows, each by its weight, rounded.
void narrow_mix_rows(Pixel* line, const uint16_t* const* totals, const uint16_t* weights, int taps,
                     int count, const Narrow& n) {
    const __m128i round = _mm_set1_epi16(static_cast<short>(1u << (n.shift - 1)));
    const __m128i shift = _mm_cvtsi32_si128(n.shift);
    int i = 0;
    if (taps == 2) {
        // Bilinear: two source rows to every drawn row.
        const __m128i w0 = _mm_set1_epi16(static_cast<short>(weights[0]));
        const __m128i w1 = _mm_set1_epi16(static_cast<short>(weights[1]));
        const auto* from0 = reinterpret_cast<const __m128i*>(totals[0]);
        const auto* from1 = reinterpret_cast<const __m128i*>(totals[1]);
        for (; i + 4 <= count; i += 4, from0 += 2, from1 += 2) {
            const __m128i a =
                _mm_add_epi16(_mm_add_epi16(round, _mm_mullo_epi16(_mm_loadu_si128(from0), w0)),
                              _mm_mullo_epi16(_mm_loadu_si128(from1), w1));
            const __m128i b =
                _mm_add_epi16(_mm_add_epi16(round, _mm_mullo_epi16(_mm_loadu_si128(from0 + 1), w0)),
                              _mm_mullo_epi16(_mm_loadu_si128(from1 + 1), w1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i),
                             _mm_packus_epi16(_mm_srl_epi16(a, shift), _mm_srl_epi16(b, shift)));
        }
    }
    for (; i + 4 <= count; i += 4) {
        __m128i a = round, b = round;
        for (int t = 0; t < taps; ++t) {
            const __m128i w = _mm_set1_epi16(static_cast<short>(weights[t]));
            const auto* from = reinterpret_cast<const __m128i*>(totals[t] + 4 * i);
            a = _mm_add_epi16(a, _mm_mullo_epi16(_mm_loadu_si128(from), w));
            b = _mm_add_epi16(b, _mm_mullo_epi16(_mm_loadu_si128(from + 1), w));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i),
                         _mm_packus_epi16(_mm_srl_epi16(a, shift), _mm_srl_epi16(b, shift)));
    }
    for (; i < count; ++i) {
        __m128i a = round;
        for (int t = 0; t < taps; ++t) {
            const __m128i w = _mm_set1_epi16(static_cast<short>(weights[t]));
            a = _mm_add_epi16(
                a, _mm_mullo_epi16(
                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(totals[t] + 4 * i)), w));
        }
        a = _mm_srl_epi16(a, shift);
        line[i] = unpacked(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, a))));
    }
}

// Drawn rows that outnumber their source rows (an enlarged picture): each
// source row is summed along the columns once, kept while the drawn rows use
// it, and a drawn row mixes its source rows' totals. The same sums in the
// other order, so the same pixels.
void draw_columns_first(Image& dst, const Image& src, int y, const AxisMap& rows, const Rect& out,
                        int c0, int n, const ColumnPlan& plan, const Narrow& narrow) {
    int most_taps = 1;
    for (int d = out.y - y; d < out.y - y + out.height; ++d) {
        most_taps = std::max(
            most_taps, rows.start[static_cast<size_t>(d) + 1] - rows.start[static_cast<size_t>(d)]);
    }
    // A kept row for each tap of a drawn row and one more: a row in use is never the one replaced.
    struct KeptRow {
        int source = -1;
        uint64_t used = 0;
        std::vector<uint16_t> totals;
    };
    std::vector<KeptRow> kept(static_cast<size_t>(most_taps) + 1);
    for (KeptRow& k : kept) k.totals.resize(static_cast<size_t>(out.width) * 4);
    std::vector<uint16_t> row_sums(static_cast<size_t>(n + 1) * 4);
    uint64_t clock = 0;
    auto totals_of = [&](int source) -> const uint16_t* {
        KeptRow* oldest = &kept[0];
        for (KeptRow& k : kept) {
            if (k.source == source) {
                k.used = ++clock;
                return k.totals.data();
            }
            if (k.used < oldest->used) oldest = &k;
        }
        sum_row_narrow(row_sums.data(), &src.at(c0, source), 1, n, true);
        narrow_row_totals(oldest->totals.data(), row_sums.data(), plan, out.width);
        oldest->source = source;
        oldest->used = ++clock;
        return oldest->totals.data();
    };
    std::vector<Pixel> line(static_cast<size_t>(out.width));
    std::vector<const uint16_t*> totals;
    std::vector<uint16_t> weights;
    for (int yy = out.y; yy < out.y + out.height; ++yy) {
        const size_t d = static_cast<size_t>(yy - y);
        totals.clear();
        weights.clear();
        for (int t = rows.start[d]; t < rows.start[d + 1]; ++t) {
            const AxisTap tap = rows.taps[static_cast<size_t>(t)];
            if (tap.source < 0 || tap.source >= src.height) continue;
            totals.push_back(totals_of(tap.source));
            weights.push_back(static_cast<uint16_t>(tap.weight >> narrow.row_bits));
        }
        if (totals.empty()) continue;  // transparent: nothing is drawn
        narrow_mix_rows(line.data(), totals.data(), weights.data(), static_cast<int>(totals.size()),
                        out.width, narrow);
        draw_row_over(&dst.at(out.x, yy), line.data(), out.width);
    }
}

// Whether the drawn rows [from, from + count) outnumber the source rows they take.
bool rows_enlarged(const AxisMap& rows, int from, int count) {
    int lowest = INT_MAX, highest = INT_MIN;
    for (int t = rows.start[static_cast<size_t>(from)];
         t < rows.start[static_cast<size_t>(from + count)]; ++t) {
        lowest = std::min(lowest, rows.taps[static_cast<size_t>(t)].source);
        highest = std::max(highest, rows.taps[static_cast<size_t>(t)].source);
    }
    return lowest <= highest && int64_t{highest} - lowest + 1 < count;
}
#endif

// Weighted: for each drawn row, the source columns it needs are summed down
// its row taps first, then each drawn pixel sums those sums along its column
// taps. Summing is exact, so the order of the taps does not matter.
void draw_weighted(Image& dst, const Image& src, int x, int y, const AxisMap& columns,
                   const AxisMap& rows, const Rect& out) {
    const size_t first_tap = static_cast<size_t>(columns.start[static_cast<size_t>(out.x - x)]);
    const size_t end_tap =
        static_cast<size_t>(columns.start[static_cast<size_t>(out.x - x + out.width)]);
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
    ColumnPlan plan;
#ifdef __SSE2__
    const std::optional<Narrow> narrow =
        narrow_sums(columns, first_tap, end_tap, rows,
                    static_cast<size_t>(rows.start[static_cast<size_t>(out.y - y)]),
                    static_cast<size_t>(rows.start[static_cast<size_t>(out.y - y + out.height)]));
    // One column more than the source's, 0, for the second half of a lone tap.
    std::vector<uint16_t> narrow_sums_of(narrow ? static_cast<size_t>(n + 1) * 4 : 0);
    if (narrow) plan = narrow_plan(columns, out.x - x, out.width, c0, c1, narrow->column_bits);
    if (narrow && rows_enlarged(rows, out.y - y, out.height)) {
        draw_columns_first(dst, src, y, rows, out, c0, n, plan, *narrow);
        return;
    }
#else
    const bool narrow = false;
#endif
    if (!narrow) {
        sums.resize(static_cast<size_t>(n) * 4);
        plan = wide_plan(columns, out.x - x, out.width, c0, c1);
    }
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
                       [](const AxisTap& a, const AxisTap& b) {
                           return a.source == b.source && a.weight == b.weight;
                       });
        if (!same_taps) {
            built_start = r0;
            built_end = r1;
            on_source.clear();
            for (size_t t = r0; t < r1; ++t) {
                if (rows.taps[t].source >= 0 && rows.taps[t].source < src.height)
                    on_source.push_back(rows.taps[t]);
            }
            if (on_source.empty()) continue;  // transparent: nothing is drawn
#ifdef __SSE2__
            if (narrow) {
                for (size_t t = 0; t < on_source.size(); ++t) {
                    sum_row_narrow(narrow_sums_of.data(), &src.at(c0, on_source[t].source),
                                   static_cast<uint16_t>(on_source[t].weight >> narrow->row_bits),
                                   n, t == 0);
                }
                narrow_columns(line.data(), narrow_sums_of.data(), plan, out.width, *narrow);
                draw_row_over(&dst.at(out.x, yy), line.data(), out.width);
                continue;
            }
#endif
            for (size_t t = 0; t < on_source.size(); t += 2) {
                // Two rows at a time; an odd one out pairs with itself, weighed 0.
                const AxisTap a = on_source[t];
                const AxisTap b =
                    t + 1 < on_source.size() ? on_source[t + 1] : AxisTap{a.source, 0};
                sum_rows(sums.data(), &src.at(c0, a.source), a.weight, &src.at(c0, b.source),
                         b.weight, n, t == 0);
            }
            wide_columns(line.data(), sums.data(), plan, out.width);
        } else if (on_source.empty()) {
            continue;
        }
        draw_row_over(&dst.at(out.x, yy), line.data(), out.width);
    }
}

}  // namespace

void draw_resampled(Image& dst, const Image& src, int x, int y, const AxisMap& columns,
                    const AxisMap& rows, const Rect& clip) {
    const Rect out =
        intersect(intersect({x, y, columns.drawn(), rows.drawn()}, clip), dst.bounds());
    if (out.empty() || src.width == 0 || src.height == 0) return;
    if (columns.single() && rows.single()) {
        draw_single(dst, src, x, y, columns, rows, out);
    } else {
        draw_weighted(dst, src, x, y, columns, rows, out);
    }
}

Image scaled(const Image& src, double factor) { return scaled(src, factor, factor); }

Image scaled(const Image& src, double factor_x, double factor_y) {
    if (!(factor_x > 0.0) || !std::isfinite(factor_x) || !(factor_y > 0.0) ||
        !std::isfinite(factor_y)) {
        return {};
    }
    const int w = static_cast<int>(std::lround(src.width * factor_x));
    const int h = static_cast<int>(std::lround(src.height * factor_y));
    if (w == src.width && h == src.height) return src;
    Image out(w, h);
    draw_resampled(out, src, 0, 0, bilinear_axis(w, factor_x, src.width),
                   bilinear_axis(h, factor_y, src.height), out.bounds());
    return out;
}

}  // namespace host
