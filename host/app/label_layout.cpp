/*
 * Finds a spot for each label plate near the box it names, clear of obstacles and of plates placed
 * before it. place_labels takes the requests in order and tries positions from the best to the
 * worst, asking a Free object whether each one will do. It first insists on quiet background, then
 * drops that wish, and at last puts the plate on its box and marks it crowded. Plates are never
 * moved later, so earlier requests get the better places. quiet_where_plain makes a background
 * test from a picture's brightness.
 */
#include "label_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace host {

namespace {

// The first column past the rectangle: x 10 and width 5 give 15, while the last column covered is
// 14. The edge tests here count on this.
int right(const Rect& r) { return r.x + r.width; }
int bottom(const Rect& r) { return r.y + r.height; }

bool inside_of(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && right(inner) <= right(outer) &&
           bottom(inner) <= bottom(outer);
}

// Holds references, so `placed` is seen as it grows and each test includes the plates placed so
// far. The bounds are tested before the quiet test because the one from quiet_where_plain reads
// pixels without a range check; bounds must therefore lie within that picture.
struct Free {
    const std::vector<Rect>& obstacles;
    const std::vector<LabelPlace>& placed;
    const Rect& bounds;
    const QuietPlace* quiet = nullptr;  // also required, when set
    bool operator()(const Rect& plate) const {
        if (!inside_of(plate, bounds)) return false;
        if (quiet != nullptr && !(*quiet)(plate)) return false;
        for (const Rect& o : obstacles) {
            if (overlaps(plate, o)) return false;
        }
        for (const LabelPlace& p : placed) {
            if (overlaps(plate, p.plate)) return false;
        }
        return true;
    }
};

// The point of `r` nearest to (x, y).
void nearest_point(const Rect& r, int x, int y, int& out_x, int& out_y) {
    // The rectangle must be at least one pixel wide and high, as std::clamp needs a low end not
    // above the high end.
    out_x = std::clamp(x, r.x, right(r) - 1);
    out_y = std::clamp(y, r.y, bottom(r) - 1);
}

// The line runs from the plate's nearest point to the box point nearest the plate's centre. With a
// box from row 10 and a plate directly above whose last row is 8, the ends are 2 apart with one
// blank row between, so no line is drawn; one row higher, the distance is 3 and it is.
LabelPlace with_leader(const Rect& plate, const Rect& box) {
    LabelPlace p{.plate = plate};
    const int cx = plate.x + plate.width / 2;
    const int cy = plate.y + plate.height / 2;
    nearest_point(box, cx, cy, p.to_x, p.to_y);
    nearest_point(plate, p.to_x, p.to_y, p.from_x, p.from_y);
    // Against its box along a whole side: no line is needed.
    const bool beside_x = p.from_x >= box.x - 2 && p.from_x <= right(box) + 1;
    const bool beside_y = p.from_y >= box.y - 2 && p.from_y <= bottom(box) + 1;
    const int gap = std::max(std::abs(p.from_x - p.to_x), std::abs(p.from_y - p.to_y));
    p.leader = !(gap <= 2 && beside_x && beside_y);
    return p;
}

// The blank columns and rows between a plate and its box (0 when they touch or
// overlap on that axis).
int gap_x(const Rect& plate, const Rect& box) {
    return std::max({0, box.x - right(plate), plate.x - right(box)});
}
int gap_y(const Rect& plate, const Rect& box) {
    return std::max({0, box.y - bottom(plate), plate.y - bottom(box)});
}

// Every plate position within MAX_LABEL_DISTANCE of the box and at least one
// blank pixel from it, nearest first; at equal distance above, then below,
// right, left, and the one aligned with the box's left or top edge first.
std::vector<Rect> candidates_around(const LabelRequest& r) {
    const Rect& b = r.box;
    struct Candidate {
        double cost;
        Rect plate;
    };
    std::vector<Candidate> all;
    for (int y = b.y - MAX_LABEL_DISTANCE - r.height; y <= bottom(b) + MAX_LABEL_DISTANCE; ++y) {
        for (int x = b.x - MAX_LABEL_DISTANCE - r.width; x <= right(b) + MAX_LABEL_DISTANCE; ++x) {
            const Rect plate{x, y, r.width, r.height};
            const int gx = gap_x(plate, b), gy = gap_y(plate, b);
            if (gx == 0 && gy == 0) continue;  // on or against the box
            const bool above = bottom(plate)<b.y, below = plate.y> bottom(b),
                       to_right = plate.x > right(b);
            const double side = above ? 0 : below ? 1 : to_right ? 2 : 3;
            const double offset = above || below ? std::abs(x - b.x) : std::abs(y - b.y);
            // Distance counts most, and the small weights order near ties. At one blank pixel, an
            // aligned plate costs 1.00 above, 1.01 below, 1.02 right and 1.03 left; above but
            // shifted by 5 columns it costs 1.0005.
            all.push_back({std::hypot(gx, gy) + side * 0.01 + offset * 0.0001, plate});
        }
    }
    // Stable, so equal costs keep the scan order, upper rows first and then from the left, and the
    // same input gives the same layout.
    std::stable_sort(all.begin(), all.end(),
                     [](const Candidate& a, const Candidate& c) { return a.cost < c.cost; });
    std::vector<Rect> out;
    out.reserve(all.size());
    for (const Candidate& c : all) out.push_back(c.plate);
    return out;
}

bool search_around(const std::vector<Rect>& candidates, const Free& free, Rect& found) {
    for (const Rect& plate : candidates) {
        if (free(plate)) {
            found = plate;
            return true;
        }
    }
    return false;
}

// Inside a whole-gauge parent: along its bottom edge, then its top edge.
bool search_inside(const LabelRequest& r, const Free& free, Rect& found) {
    const Rect& b = r.box;
    // Keeps one pixel clear of the parent's edges: in a parent of rows 0 to 99, a plate 10 high
    // goes to rows 89 to 98. A plate too wide for the parent gets no position.
    for (int y : {bottom(b) - r.height - 1, b.y + 1}) {
        for (int x = b.x + 1; x + r.width <= right(b) - 1; ++x) {
            const Rect plate{x, y, r.width, r.height};
            if (free(plate)) {
                found = plate;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool overlaps(const Rect& a, const Rect& b) {
    // Rectangles that only touch do not overlap: columns 0 to 4 and 5 to 9 are apart.
    return a.x < right(b) && b.x < right(a) && a.y < bottom(b) && b.y < bottom(a);
}

std::vector<LabelPlace> place_labels(const std::vector<LabelRequest>& requests,
                                     const std::vector<Rect>& obstacles, const Rect& bounds,
                                     const QuietPlace& quiet) {
    std::vector<LabelPlace> placed;
    const Free anywhere{obstacles, placed, bounds};
    const Free quietly{obstacles, placed, bounds, quiet ? &quiet : nullptr};
    for (const LabelRequest& r : requests) {
        Rect plate;
        bool found = r.inside && search_inside(r, quietly, plate);
        if (found) {
            placed.push_back(LabelPlace{.plate = plate});
            continue;
        }
        const std::vector<Rect> around = candidates_around(r);
        found = search_around(around, quietly, plate);
        // Without a quiet test, the first pass has already tried these positions under the same
        // rules.
        if (!found && quiet) {
            found = r.inside && search_inside(r, anywhere, plate);
            if (found) {
                placed.push_back(LabelPlace{.plate = plate});
                continue;
            }
            found = search_around(around, anywhere, plate);
        }
        if (found) {
            placed.push_back(with_leader(plate, r.box));
        } else {
            // Not tested against anything, but it keeps one result for each request in the same
            // order, and later labels still avoid this plate.
            placed.push_back(LabelPlace{.plate = {r.box.x + 1, r.box.y + 1, r.width, r.height},
                                        .crowded = true});
        }
    }
    return placed;
}

QuietPlace quiet_where_plain(const Image& picture, int spread) {
    // Brightness once per pixel, so that each plate tried costs only reads.
    auto brightness = std::make_shared<std::vector<uint8_t>>(picture.pixels.size());
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const Pixel& p = picture.pixels[i];
        (*brightness)[i] = static_cast<uint8_t>((p.r * 3 + p.g * 6 + p.b) / 10);
    }
    const int width = picture.width;
    return [brightness, width, spread](const Rect& plate) {
        int low = 255, high = 0;
        for (int y = plate.y; y < plate.y + plate.height; ++y) {
            const uint8_t* row = brightness->data() + static_cast<size_t>(y) * width;
            for (int x = plate.x; x < plate.x + plate.width; ++x) {
                low = std::min<int>(low, row[x]);
                high = std::max<int>(high, row[x]);
            }
            // Tested after each row, so a busy plate is refused early: with spread 20, brightness
            // from 100 to 130 in the first row ends the test there.
            if (high - low > spread) return false;
        }
        return true;
    };
}

}  // namespace host
