/*
 * Finds each row's stretches of opaque and of partly transparent pixels once, then draws the
 * picture over another by copying the first kind and blending the second. picture_runs fills the
 * run list and a row index into it; draw_runs looks up the index for the rows left after clipping.
 * Runs hold positions, not pixels, so they must have been made from the same picture that is
 * passed as src.
 */
#include "picture_runs.h"

#include <algorithm>
#include <cstring>

namespace host {

PictureRuns picture_runs(const Image& picture) {
    PictureRuns r;
    r.row_start.reserve(static_cast<size_t>(picture.height) + 1);
    bool all_opaque = true;
    for (int y = 0; y < picture.height; ++y) {
        // A fully transparent row adds no runs, so its start equals the next row's and its range
        // is empty. Alphas 0 0 255 255 128 give {2, 2, true} and {4, 1, false}.
        r.row_start.push_back(static_cast<uint32_t>(r.runs.size()));
        const Pixel* row =
            &picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width)];
        int x = 0;
        while (x < picture.width) {
            const uint8_t a = row[x].a;
            int end = x + 1;
            if (a == 0) {
                all_opaque = false;
                while (end < picture.width && row[end].a == 0) ++end;
            } else if (a == 255) {
                while (end < picture.width && row[end].a == 255) ++end;
                r.runs.push_back({x, end - x, true});
            } else {
                all_opaque = false;
                while (end < picture.width && row[end].a != 0 && row[end].a != 255) ++end;
                r.runs.push_back({x, end - x, false});
            }
            x = end;
        }
    }
    // One closing entry, so that the last row's end can be read at index y + 1 like the others.
    r.row_start.push_back(static_cast<uint32_t>(r.runs.size()));
    r.all_opaque = all_opaque;
    return r;
}

void draw_runs(Image& dst, const Image& src, const PictureRuns& runs, int x, int y,
               const Rect& clip) {
    const Rect r = intersect(intersect({x, y, src.width, src.height}, clip), dst.bounds());
    if (r.empty()) return;
    // The drawn columns in the source's own: [from, to).
    const int from = r.x - x;
    const int to = from + r.width;
    for (int row = r.y; row < r.y + r.height; ++row) {
        const int sy = row - y;
        const Pixel* source = &src.pixels[static_cast<size_t>(sy) * static_cast<size_t>(src.width)];
        // Where source column `from` lands.
        Pixel* target = &dst.pixels[static_cast<size_t>(row) * static_cast<size_t>(dst.width) +
                                    static_cast<size_t>(r.x)];
        const uint32_t last = runs.row_start[static_cast<size_t>(sy) + 1];
        for (uint32_t k = runs.row_start[static_cast<size_t>(sy)]; k < last; ++k) {
            const PictureRuns::Run& run = runs.runs[k];
            // Runs go left to right, so no later one can reach the drawn columns either.
            if (run.x >= to) break;
            const int begin = std::max(run.x, from);
            const int end = std::min(run.x + run.length, to);
            if (begin >= end) continue;
            if (run.opaque) {
                // target stands for source column from, hence the subtraction: with from 3 and a
                // run starting at 5, the copy lands two pixels along.
                std::memcpy(static_cast<void*>(target + (begin - from)), source + begin,
                            static_cast<size_t>(end - begin) * sizeof(Pixel));
            } else {
                for (int i = begin; i < end; ++i) blend_over(target[i - from], source[i]);
            }
        }
    }
}

}  // namespace host
