#pragma once

// Mouse rectangle lists: where on a gauge the user may click, which cursor and
// help text the host shows there and what a click does.

#include <cstdint>

#include "calling_convention.h"

enum : uint32_t {
    MOUSE_RECT_EOL = 0,     // end of list
    MOUSE_RECT_PARENT = 1,  // opens a parent; (0, 0, 0, 0) stands for the whole gauge
    MOUSE_RECT_CHILD = 2,   // a clickable area
    MOUSE_RECT_END_PARENT = 3,
};

constexpr int32_t CURSOR_NONE = -1;

// Called by the host once per click on a child that names it, with two 32-bit
// arguments of the host's choosing; the host ignores the result.
using MouseCallback = int32_t(GAUGE_CALL*)(int32_t first, int32_t second);

struct MOUSE_BOX {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct MOUSERECT {
    uint32_t rect_type;     // MOUSE_RECT_*
    MOUSE_BOX relative_box; // pixels of the background bitmap
    int32_t cursor;         // CURSOR_NONE or the host's cursor number
    uint32_t help_id;       // 0 none
    uint32_t mouse_flags;   // 0 none
    uint32_t event_id;      // simulator event sent on a click; 0 none
    MouseCallback mouse_function;  // called on a click; null none
    void* api_data;         // null
};

// The records every list is made of, for tables that read like the list itself.
constexpr MOUSERECT mouse_parent(MOUSE_BOX box, uint32_t help_id) {
    return {MOUSE_RECT_PARENT, box, CURSOR_NONE, help_id, 0, 0, nullptr, nullptr};
}
constexpr MOUSERECT mouse_child_event(MOUSE_BOX box, int32_t cursor, uint32_t flags,
                                      uint32_t event_id) {
    return {MOUSE_RECT_CHILD, box, cursor, 0, flags, event_id, nullptr, nullptr};
}
constexpr MOUSERECT mouse_child_callback(MOUSE_BOX box, int32_t cursor, uint32_t flags,
                                         MouseCallback callback) {
    return {MOUSE_RECT_CHILD, box, cursor, 0, flags, 0, callback, nullptr};
}
constexpr MOUSERECT mouse_end_parent() {
    return {MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, nullptr, nullptr};
}
constexpr MOUSERECT mouse_end_list() {
    return {MOUSE_RECT_EOL, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, nullptr, nullptr};
}
