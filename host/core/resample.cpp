#include "resample.h"

#include <algorithm>
#include <climits>
#include <cmath>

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

// One source pixel for each drawn one: a drawn row is the source row gathered
// by the column map, built once for each run of drawn rows that take the same
// source row.
void draw_gathered(Image& dst, const Image& src, int x, int y, const AxisMap& columns, const AxisMap& rows,
                   const Rect& out, std::vector<Pixel>& line) {
    int built_for = INT_MIN;
    for (int yy = out.y; yy < out.y + out.height; ++yy) {
        const int sy = rows.taps[static_cast<size_t>(rows.start[static_cast<size_t>(yy - y)])].source;
        if (sy != built_for) {
            built_for = sy;
            const bool row_inside = sy >= 0 && sy < src.height;
            for (int i = 0; i < out.width; ++i) {
                const size_t c = static_cast<size_t>(out.x - x + i);
                const int sx = columns.taps[static_cast<size_t>(columns.start[c])].source;
                line[static_cast<size_t>(i)] =
                    row_inside && sx >= 0 && sx < src.width ? src.at(sx, sy) : Pixel{};
            }
        }
        draw_row_over(&dst.at(out.x, yy), line.data(), out.width);
    }
}

// Weighted: for each drawn row, the source columns it needs are summed down
// its row taps first, then each drawn pixel sums those sums along its column
// taps.
void draw_weighted(Image& dst, const Image& src, int x, int y, const AxisMap& columns, const AxisMap& rows,
                   const Rect& out, std::vector<Pixel>& line) {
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
    std::vector<uint32_t> sums(static_cast<size_t>(c1 - c0 + 1) * 4);
    constexpr uint32_t HALF = (RESAMPLE_ONE * RESAMPLE_ONE) / 2;
    constexpr int SHIFT = 24;  // RESAMPLE_ONE squared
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
            std::fill(sums.begin(), sums.end(), 0u);
            for (size_t t = r0; t < r1; ++t) {
                const AxisTap tap = rows.taps[t];
                if (tap.source < 0 || tap.source >= src.height) continue;
                const Pixel* p = &src.at(c0, tap.source);
                uint32_t* s = sums.data();
                for (int c = c0; c <= c1; ++c, ++p, s += 4) {
                    s[0] += tap.weight * p->r;
                    s[1] += tap.weight * p->g;
                    s[2] += tap.weight * p->b;
                    s[3] += tap.weight * p->a;
                }
            }
            for (int i = 0; i < out.width; ++i) {
                const size_t c = static_cast<size_t>(out.x - x + i);
                uint32_t acc[4] = {HALF, HALF, HALF, HALF};
                for (size_t t = static_cast<size_t>(columns.start[c]); t < static_cast<size_t>(columns.start[c + 1]);
                     ++t) {
                    const AxisTap tap = columns.taps[t];
                    if (tap.source < c0 || tap.source > c1) continue;
                    const uint32_t* s = &sums[static_cast<size_t>(tap.source - c0) * 4];
                    acc[0] += tap.weight * s[0];
                    acc[1] += tap.weight * s[1];
                    acc[2] += tap.weight * s[2];
                    acc[3] += tap.weight * s[3];
                }
                line[static_cast<size_t>(i)] = {static_cast<uint8_t>(acc[0] >> SHIFT), static_cast<uint8_t>(acc[1] >> SHIFT),
                                                static_cast<uint8_t>(acc[2] >> SHIFT), static_cast<uint8_t>(acc[3] >> SHIFT)};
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
    std::vector<Pixel> line(static_cast<size_t>(out.width));
    if (columns.single() && rows.single()) {
        draw_gathered(dst, src, x, y, columns, rows, out, line);
    } else {
        draw_weighted(dst, src, x, y, columns, rows, out, line);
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
