#include "needle_shape.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace host {
namespace {

// Bands are chosen exactly up to this many columns or rows; past it one band.
constexpr int MAX_BANDED = 512;

// The ink's rows in one column (or columns in one row); lo > hi when none.
struct Extent {
    int lo = std::numeric_limits<int>::max();
    int hi = std::numeric_limits<int>::min();
    bool empty() const { return lo > hi; }
    void add(int v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

struct Bands {
    int64_t area = std::numeric_limits<int64_t>::max();
    std::vector<Rect> parts;
};

// Splits the extents into at most NEEDLE_SHAPE_PARTS runs of neighbours,
// least total area first (a run covers its extents' union); `across` turns a
// run [start, end) with its union [lo, hi] into the rectangle it stands for.
template <typename Across>
Bands best_bands(const std::vector<Extent>& ext, Across across) {
    const int n = static_cast<int>(ext.size());
    const int parts = n <= MAX_BANDED ? NEEDLE_SHAPE_PARTS : 1;
    constexpr int64_t NONE = std::numeric_limits<int64_t>::max();
    // best[k][j]: the least area of the first j extents in at most k + 1 runs;
    // from[k][j]: where the last of those runs starts.
    std::vector<std::vector<int64_t>> best(static_cast<size_t>(parts),
                                           std::vector<int64_t>(n + 1, NONE));
    std::vector<std::vector<int>> from(static_cast<size_t>(parts), std::vector<int>(n + 1, 0));
    Extent all;
    best[0][0] = 0;
    for (int j = 1; j <= n; ++j) {
        if (!ext[j - 1].empty()) {
            all.add(ext[j - 1].lo);
            all.add(ext[j - 1].hi);
        }
        best[0][j] = all.empty() ? 0 : static_cast<int64_t>(j) * (all.hi - all.lo + 1);
    }
    for (int k = 1; k < parts; ++k) {
        best[k][0] = 0;
        for (int j = 1; j <= n; ++j) {
            Extent run;
            for (int i = j - 1; i >= 0; --i) {
                if (!ext[i].empty()) {
                    run.add(ext[i].lo);
                    run.add(ext[i].hi);
                }
                const int64_t before = i == 0 ? 0 : best[k - 1][i];
                if (before == NONE) continue;
                const int64_t here =
                    run.empty() ? 0 : static_cast<int64_t>(j - i) * (run.hi - run.lo + 1);
                if (before + here < best[k][j]) {
                    best[k][j] = before + here;
                    from[k][j] = i;
                }
            }
        }
    }
    Bands b;
    b.area = best[parts - 1][n];
    for (int k = parts - 1, j = n; j > 0; --k) {
        const int i = from[k][j];
        Extent run;
        Extent inked;  // the run's first and last extent that has ink
        for (int t = i; t < j; ++t) {
            if (ext[t].empty()) continue;
            run.add(ext[t].lo);
            run.add(ext[t].hi);
            inked.add(t);
        }
        if (!run.empty()) b.parts.push_back(across(inked.lo, inked.hi + 1, run));
        j = i;
    }
    std::reverse(b.parts.begin(), b.parts.end());
    return b;
}

}  // namespace

NeedleShape needle_shape(const Image& needle) {
    std::vector<Extent> columns(static_cast<size_t>(needle.width));
    std::vector<Extent> rows(static_cast<size_t>(needle.height));
    for (int y = 0; y < needle.height; ++y) {
        const Pixel* row =
            &needle.pixels[static_cast<size_t>(y) * static_cast<size_t>(needle.width)];
        for (int x = 0; x < needle.width; ++x) {
            if (row[x].a == 0) continue;
            columns[static_cast<size_t>(x)].add(y);
            rows[static_cast<size_t>(y)].add(x);
        }
    }
    const Bands by_columns = best_bands(columns, [](int i, int j, const Extent& e) {
        return Rect{i, e.lo, j - i, e.hi - e.lo + 1};
    });
    const Bands by_rows = best_bands(rows, [](int i, int j, const Extent& e) {
        return Rect{e.lo, i, e.hi - e.lo + 1, j - i};
    });
    NeedleShape shape{by_columns.area <= by_rows.area ? by_columns.parts : by_rows.parts, {}};
    shape.bordered = Image(needle.width + 2 * NEEDLE_BORDER, needle.height + 2 * NEEDLE_BORDER);
    for (int y = 0; y < needle.height && needle.width > 0; ++y) {
        std::copy_n(&needle.at(0, y), needle.width,
                    &shape.bordered.at(NEEDLE_BORDER, y + NEEDLE_BORDER));
    }
    return shape;
}

}  // namespace host
