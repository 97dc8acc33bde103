#pragma once

// Where the click-area overlay puts its labels: each next to the rectangle it
// names, outside it, so that no label covers another label or any clickable
// rectangle (a button's caption lies inside its rectangle). A label that cannot
// sit against its rectangle goes to the nearest free place and is joined to it
// by a leader line.

#include <functional>
#include <vector>

#include "image.h"

namespace host {

struct LabelRequest {
    Rect box;       // the rectangle the label names, in picture pixels
    int width = 0;  // the label's plate
    int height = 0;
    // A whole-gauge parent: its label may lie inside it, along its bottom edge
    // first, since nothing clickable is under the parent as such.
    bool inside = false;
};

struct LabelPlace {
    Rect plate;
    bool leader = false;         // the plate does not touch its box: draw a line to it
    int from_x = 0, from_y = 0;  // the leader: from the plate's edge ...
    int to_x = 0, to_y = 0;      // ... to the box's edge
    bool crowded = false;        // no free place was found: the plate lies inside its box
};

// The farthest a label goes from its box, in pixels.
constexpr int MAX_LABEL_DISTANCE = 64;

// Whether a plate there would hide nothing worth seeing (a painted caption
// outside every rectangle); null: anywhere free will do.
using QuietPlace = std::function<bool(const Rect& plate)>;

// Places the labels in order; each avoids `obstacles` (the clickable
// rectangles), the plates already placed and the picture's edges (`bounds`),
// and lies on a quiet place when there is one within MAX_LABEL_DISTANCE.
std::vector<LabelPlace> place_labels(const std::vector<LabelRequest>& requests,
                                     const std::vector<Rect>& obstacles, const Rect& bounds,
                                     const QuietPlace& quiet = nullptr);

// Quiet where the picture's brightness varies by at most `spread` (0-255)
// under the plate: plain panel face, no lettering.
QuietPlace quiet_where_plain(const Image& picture, int spread = 40);

bool overlaps(const Rect& a, const Rect& b);

}  // namespace host
