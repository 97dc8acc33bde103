#pragma once

// Drawing a picture at another size. Each axis is mapped on its own: every
// drawn column (row) takes a few source columns (rows), each with a weight, and
// a drawn pixel is the weighted sum of the source pixels its column and row
// name (premultiplied, so transparent edges stay clean), drawn "over".
//
// The weights are fixed point, 4096 to a whole, and each axis's weights add up
// to 4096. Summing is exact and there is one rounding, at the end, so the
// columns and the rows may be summed in either order with the same result.
//
// How an axis is mapped:
//   drawn as large as its source or larger:
//     nearest  the source pixel under the drawn pixel's centre
//     bilinear the two source pixels around the centre, by distance
//   drawn smaller than its source (either rule): the source pixels the drawn
//     pixel covers, each by the share of the drawn pixel it covers (area
//     average), so that thin strokes and small digits stay readable instead of
//     being dropped or doubled at random.

#include <cstdint>
#include <vector>

#include "image.h"

namespace host {

constexpr uint32_t RESAMPLE_ONE = 4096;

struct AxisTap {
    int source = 0;       // column or row of the source
    uint32_t weight = 0;  // of RESAMPLE_ONE
};

// For each drawn column (row) d, its taps are taps[start[d] .. start[d + 1]).
struct AxisMap {
    std::vector<int> start;  // drawn + 1 entries
    std::vector<AxisTap> taps;
    int drawn() const { return start.empty() ? 0 : static_cast<int>(start.size()) - 1; }
    // Every drawn pixel takes exactly one source pixel, whole.
    bool single() const { return taps.size() + 1 == start.size(); }
};

// `own` source pixels drawn as `drawn` pixels.
AxisMap nearest_axis(int drawn, int own);
// `own` source pixels drawn as `drawn` pixels at `factor` drawn pixels per
// source pixel; positions are held inside the outer pixel centres, so that the
// picture's edges are not faded by the transparency beyond them.
AxisMap bilinear_axis(int drawn, double factor, int own);

// Draws `src`, mapped by `columns` and `rows`, "over" `dst` with the drawn
// picture's top-left pixel at (x, y), inside `clip`. Taps outside `src` are
// transparent.
void draw_resampled(Image& dst, const Image& src, int x, int y, const AxisMap& columns,
                    const AxisMap& rows, const Rect& clip);

// The image drawn `factor` times its size, bilinear (area average on an axis it
// shrinks); the same image when the size does not change, an empty one for a
// factor that is not a positive number.
Image scaled(const Image& src, double factor);
Image scaled(const Image& src, double factor_x, double factor_y);

}  // namespace host
