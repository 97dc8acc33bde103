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

// Cursors, help texts, mouse flags and events are the host's numbers; the modules
// only pass them on.
constexpr int32_t CURSOR_NONE = -1;
constexpr int32_t CURSOR_INCREASE = 1;  // the plus side of a two-way control
constexpr int32_t CURSOR_DECREASE = 2;  // the minus side of a two-way control
constexpr int32_t CURSOR_PUSH = 5;      // a push-button

constexpr uint32_t HELP_NONE = 0;
constexpr uint32_t EVENT_NONE = 0;

constexpr uint32_t MOUSE_NONE = 0;               // the rectangle takes no mouse action
constexpr uint32_t MOUSE_CLICK = 0x20000000;     // a push-button takes clicks
constexpr uint32_t MOUSE_TWO_WAY = 0x00200000;   // added on each half of a two-way control
constexpr uint32_t MOUSE_TWO_WAY_HALF = MOUSE_CLICK | MOUSE_TWO_WAY;

// Called by the host once per click on a child that names it, with two 32-bit
// arguments of the host's choosing; the host ignores the result. The modules'
// callbacks ignore both arguments and return 0.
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
    int32_t cursor;         // CURSOR_*
    uint32_t help_id;       // HELP_NONE or the host's help text number
    uint32_t mouse_flags;   // MOUSE_NONE, MOUSE_CLICK or MOUSE_TWO_WAY_HALF
    uint32_t event_id;      // simulator event sent on a click; EVENT_NONE none
    MouseCallback mouse_function;  // called on a click; null none
    void* api_data;         // null
};

// The records every list is made of, for tables that read like the list itself.
constexpr MOUSE_BOX WHOLE_GAUGE = {0, 0, 0, 0};

constexpr MOUSERECT mouse_parent(MOUSE_BOX box, uint32_t help_id) {
    return {MOUSE_RECT_PARENT, box, CURSOR_NONE, help_id, MOUSE_NONE, EVENT_NONE, nullptr, nullptr};
}
constexpr MOUSERECT mouse_child_event(MOUSE_BOX box, int32_t cursor, uint32_t flags,
                                      uint32_t event_id) {
    return {MOUSE_RECT_CHILD, box, cursor, HELP_NONE, flags, event_id, nullptr, nullptr};
}
constexpr MOUSERECT mouse_child_callback(MOUSE_BOX box, int32_t cursor, uint32_t flags,
                                         MouseCallback callback) {
    return {MOUSE_RECT_CHILD, box, cursor, HELP_NONE, flags, EVENT_NONE, callback, nullptr};
}
constexpr MOUSERECT mouse_end_parent() {
    return {MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, CURSOR_NONE, HELP_NONE, MOUSE_NONE, EVENT_NONE,
            nullptr, nullptr};
}
constexpr MOUSERECT mouse_end_list() {
    return {MOUSE_RECT_EOL, {0, 0, 0, 0}, CURSOR_NONE, HELP_NONE, MOUSE_NONE, EVENT_NONE,
            nullptr, nullptr};
}
