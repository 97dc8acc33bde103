/*
 * Keeps a resampled picture in step with its source while redrawing as little as it can. keep_up
 * compares the axis maps of the last drawing with those wanted now; if they match and the change
 * is known, drawn_reach turns the changed source area into the drawn area to redo, otherwise
 * everything is drawn again. The rectangle returned is the part redrawn, empty if none was.
 */
#include "kept_picture.h"

#include <algorithm>

namespace host {

bool same_map(const AxisMap& a, const AxisMap& b) {
    // Weights must match exactly, and tap lists of different lengths are unequal.
    return a.start == b.start && std::equal(a.taps.begin(), a.taps.end(), b.taps.begin(),
                                            b.taps.end(), [](const AxisTap& x, const AxisTap& y) {
                                                return x.source == y.source && x.weight == y.weight;
                                            });
}

// Gives a half-open range. If drawn pixels 0, 1 and 2 tap sources 0-1, 2-3 and 4-5, a change of 2
// from source 3 gives {1, 3}.
std::pair<int, int> drawn_reach(const AxisMap& m, int from, int count) {
    int first = -1, last = -1;
    for (int d = 0; d < m.drawn(); ++d) {
        for (int t = m.start[static_cast<size_t>(d)]; t < m.start[static_cast<size_t>(d) + 1];
             ++t) {
            const int s = m.taps[static_cast<size_t>(t)].source;
            if (s < from || s - from >= count) continue;
            if (first < 0) first = d;
            last = d;
            break;
        }
    }
    if (first < 0) return {0, 0};
    return {first, last + 1};
}

Rect keep_up(KeptPicture& kept, const Image& source, uint64_t generation,
             const std::optional<Rect>& changed, const AxisMap& columns, const AxisMap& rows) {
    // Generation 0 marks a picture not drawn yet.
    const bool same_drawing = kept.generation != 0 && kept.picture.width == columns.drawn() &&
                              kept.picture.height == rows.drawn() &&
                              same_map(kept.columns, columns) && same_map(kept.rows, rows);
    Rect drawn{};
    // Without `changed` the extent is unknown, so all is redrawn. When given, it must cover every
    // change since the last call.
    if (!same_drawing || !changed) {
        make_blank(kept.picture, columns.drawn(), rows.drawn());
        draw_resampled(kept.picture, source, 0, 0, columns, rows, kept.picture.bounds());
        if (!same_map(kept.columns, columns)) kept.columns = columns;
        if (!same_map(kept.rows, rows)) kept.rows = rows;
        drawn = kept.picture.bounds();
    } else if (!changed->empty()) {
        // A drawn pixel is the sum of its taps alone, so resampling the pixels
        // whose taps reach the change gives what resampling all would.
        const auto [x0, x1] = drawn_reach(columns, changed->x, changed->width);
        const auto [y0, y1] = drawn_reach(rows, changed->y, changed->height);
        const Rect area{x0, y0, x1 - x0, y1 - y0};
        // Empty when no tap reads the changed pixels; the picture is then still right.
        if (!area.empty()) {
            // Cleared first, as make_blank does for a whole redraw, so the old pixels do not
            // remain beneath the new ones.
            fill(kept.picture, area, Pixel{});
            draw_resampled(kept.picture, source, 0, 0, columns, rows, area);
            drawn = area;
        }
    }
    kept.generation = generation;
    return drawn;
}

}  // namespace host
