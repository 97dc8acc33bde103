/*
 * Reads a gauge's mouse rectangle list, a flat run of records in which parent and end-parent
 * records bracket what they hold. hit_test walks it once for a point, keeping a stack of the open
 * parents; mouse_areas lists the rectangles with their nesting depth. Both stop at the end record
 * or after MAX_MOUSE_RECORDS, whichever comes first.
 */
#include "mouse_hit.h"

#include <vector>

namespace host {

// In 64 bits: a record's box may start anywhere in the 32-bit range.
bool box_contains(const MOUSE_BOX& box, int x, int y) {
    return box.width > 0 && box.height > 0 && x >= box.x && y >= box.y &&
           int64_t{x} - box.x < box.width && int64_t{y} - box.y < box.height;
}

MouseHit hit_test(const MOUSERECT* list, int32_t gauge_width, int32_t gauge_height, int x, int y) {
    MouseHit hit;
    if (list == nullptr) return hit;
    const MOUSE_BOX whole{0, 0, gauge_width, gauge_height};
    // Outside the gauge nothing is hit, even where a record's box reaches beyond it.
    if (!box_contains(whole, x, y)) return hit;

    // One entry per open parent: does the point lie in it and all around it.
    std::vector<bool> inside;
    int help_depth = -1;
    int cursor_depth = -1;
    for (int i = 0; i < MAX_MOUSE_RECORDS; ++i) {
        const MOUSERECT& r = list[i];
        // The top entry already includes the parents further out, since each was pushed as
        // enclosing && its own box.
        const bool enclosing = inside.empty() || inside.back();
        if (r.rect_type == MOUSE_RECT_EOL) break;
        if (r.rect_type == MOUSE_RECT_PARENT) {
            const MOUSE_BOX& b = r.relative_box;
            const bool whole_gauge = b.x == 0 && b.y == 0 && b.width == 0 && b.height == 0;
            const bool in = enclosing && box_contains(whole_gauge ? whole : b, x, y);
            inside.push_back(in);
            const int depth = static_cast<int>(inside.size());
            // A deeper parent replaces the id of an outer one; of two at the same depth the first
            // keeps it. An id of 0 leaves the outer parent's in place.
            if (in && r.help_id != 0 && depth > help_depth) {
                hit.help_id = r.help_id;
                help_depth = depth;
            }
            // Once a child is found its cursor stands, whatever parents follow.
            if (in && depth > cursor_depth && hit.child == nullptr) {
                hit.cursor = r.cursor;
                cursor_depth = depth;
            }
        } else if (r.rect_type == MOUSE_RECT_END_PARENT) {
            // An end record without an open parent is ignored.
            if (!inside.empty()) inside.pop_back();
        } else if (r.rect_type == MOUSE_RECT_CHILD) {
            if (hit.child == nullptr && enclosing && box_contains(r.relative_box, x, y)) {
                // Points into the caller's list, so the hit is good only as long as the list is.
                hit.child = &r;
                hit.cursor = r.cursor;
                if (r.help_id != 0) hit.help_id = r.help_id;
            }
        }
    }
    return hit;
}

std::vector<MouseArea> mouse_areas(const MOUSERECT* list, int32_t gauge_width,
                                   int32_t gauge_height) {
    std::vector<MouseArea> areas;
    if (list == nullptr) return areas;
    int depth = 0;
    for (int i = 0; i < MAX_MOUSE_RECORDS; ++i) {
        const MOUSERECT& r = list[i];
        if (r.rect_type == MOUSE_RECT_EOL) break;
        if (r.rect_type == MOUSE_RECT_PARENT) {
            const MOUSE_BOX& b = r.relative_box;
            const bool whole_gauge = b.x == 0 && b.y == 0 && b.width == 0 && b.height == 0;
            // The depth is stored before it is raised: a top-level parent gets 0, its children 1.
            // Boxes are not cut to their parents.
            areas.push_back(
                {whole_gauge ? MOUSE_BOX{0, 0, gauge_width, gauge_height} : b, &r, depth});
            ++depth;
        } else if (r.rect_type == MOUSE_RECT_END_PARENT) {
            if (depth > 0) --depth;
        } else if (r.rect_type == MOUSE_RECT_CHILD) {
            areas.push_back({r.relative_box, &r, depth});
        }
    }
    return areas;
}

}  // namespace host
