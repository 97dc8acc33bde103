#pragma once

// A picture's rows as runs, worked out once, so that drawing it "over" copies
// its opaque runs as they stand, blends only the pixels that are neither
// opaque nor transparent, and passes its transparent pixels over without
// looking at them. Element bitmaps are opaque where they are drawn and
// transparent (pure black) elsewhere, so they are mostly long runs.

#include <cstdint>
#include <vector>

#include "image.h"

namespace host {

struct PictureRuns {
    struct Run {
        int x = 0;
        int length = 0;
        bool opaque = false;  // else each pixel is blended
    };
    std::vector<Run> runs;            // row by row, left to right
    std::vector<uint32_t> row_start;  // row y's runs: runs[row_start[y] .. row_start[y + 1])
    bool all_opaque = false;          // every pixel opaque: drawing it is a copy
};

PictureRuns picture_runs(const Image& picture);

// The same as draw_image(dst, src, x, y, clip), with src's runs.
void draw_runs(Image& dst, const Image& src, const PictureRuns& runs, int x, int y,
               const Rect& clip);

}  // namespace host
