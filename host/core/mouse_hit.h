#pragma once

// Hit-testing a gauge's mouse rectangle list.
//
// A box (x, y, w, h) covers pixel columns x .. x + w - 1 and rows y .. y + h - 1
// of the gauge's background. A parent box (0, 0, 0, 0) is the whole gauge, sized
// by the pixel size the list was installed with. The list is read in order; a
// child counts only while the point lies in every parent around it, and the
// first child that holds the point takes it.

#include <cstdint>
#include <vector>

#include "layout_checks.h"
#include "mouse_rect.h"
#include "walk_limits.h"

namespace host {

struct MouseHit {
    const MOUSERECT* child = nullptr;  // the child that takes the point, or null
    int32_t cursor = CURSOR_NONE;      // the child's cursor, else the innermost parent's
    uint32_t help_id = 0;              // the innermost non-zero help id over the point
};

bool box_contains(const MOUSE_BOX& box, int x, int y);

// One rectangle of a list as the user sees it: a parent (0, 0, 0, 0) as the
// whole gauge, and the depth of parents around it (0 for a top-level record).
struct MouseArea {
    MOUSE_BOX box;
    const MOUSERECT* record = nullptr;
    int depth = 0;
};

// Every parent and child rectangle of the list, in list order.
std::vector<MouseArea> mouse_areas(const MOUSERECT* list, int32_t gauge_width,
                                   int32_t gauge_height);

MouseHit hit_test(const MOUSERECT* list, int32_t gauge_width, int32_t gauge_height, int x, int y);

}  // namespace host
