#pragma once

// The element records a gauge's tree is built from. Each kind begins with
// ELEMENT_HEADER. A module's records write every field the module fills, in
// record order, and leave the host-owned words out, so that the compiler zeroes
// them; the host fills those at install and while the gauge runs.

#include <cstdint>

#include "basic_types.h"
#include "calling_convention.h"
#include "failure_record.h"
#include "image_flags.h"
#include "module_var.h"

struct GAUGEHDR;
struct ELEMENT_HEADER;

enum : uint32_t {
    ELEMENT_TYPE_STATIC_IMAGE = 0,
    ELEMENT_TYPE_NEEDLE = 1,
    ELEMENT_TYPE_STRING = 2,
    ELEMENT_TYPE_ICON = 4,
};

// The element callbacks. The host calls one while it updates the element list,
// after it has refreshed the element's source_var values, and only from the slot
// that belongs to the gauge's header version; the double it returns is the
// element's value: a needle's value on its scale, an icon's picture number, or
// (for a string, which writes its text into `text`) the value shown.
//
// Version-610 callbacks. A needle or icon callback gets its element's source_var
// record; a string callback gets the first source_var's value by value.
using NeedleCallback610 = double(GAUGE_CALL*)(MODULE_VAR* source_var);
using IconCallback610 = double(GAUGE_CALL*)(MODULE_VAR* source_var);
using StringCallback610 = double(GAUGE_CALL*)(double value);
// Version-700 callback of every kind: it gets the element itself.
using ElementCallback700 = double(GAUGE_CALL*)(ELEMENT_HEADER* element);

struct ELEMENT_HEADER {
    uint32_t element_type;             // ELEMENT_TYPE_*
    int32_t resource_id;               // bitmap resource; -1 for strings
    PIXPOINT position;                 // needle: pivot on the background; others: top-left
    PIXPOINT previous_position;        // host-owned
    PIXPOINT ofs;                      // needle: pivot inside its own bitmap
    GAUGEHDR* gauge_header;            // the owning gauge
    ELEMENT_HEADER* previous_element;  // host-owned parent link
    ELEMENT_HEADER* const* next_element;     // null-terminated child list, or null
    const FAILURE_RECORD* failure_systems;   // list ended by a zero key, or null
    uint32_t image_flags;              // IMAGE_FLAGS_*, and IMAGE_HIDDEN while hidden
    uint32_t aircraft_special_instrumentation;  // passed to the host unchanged
    uint32_t reserved;                 // 0
};

// What image_data of an installed element refers to. The host's own record
// begins with this; a module reads only the pixel size.
struct INSTALLED_IMAGE {
    PIXPOINT size;  // width, height in pixels
};

struct ELEMENT_STATIC_IMAGE {
    ELEMENT_HEADER header;
    INSTALLED_IMAGE* image_data;  // host-owned; set by element_list_install
};

// One point of a needle scale: the needle points at `pt` when it shows `value`.
struct NONLINEARITY {
    PIXPOINT pt;
    double value;
    double degrees;  // host-owned: direction from the needle's position to pt
};

struct ELEMENT_NEEDLE {
    ELEMENT_HEADER header;
    MODULE_VAR source_var;
    NeedleCallback610 value_callback;  // version 610: the needle's value; null in 700
    PIXPOINT aux_point;
    NONLINEARITY* scale;
    uint32_t scale_size;
    int32_t rate_limit;
    // host-owned
    INSTALLED_IMAGE* image_data;
    double needle_value;    // value after callback and failures
    double needle_degrees;  // direction the needle is drawn at
    ElementCallback700 element_callback;  // version 700: the needle's value; null in 610
};

// The text buffer contract: the host gives every string element a buffer of at
// least max_chars + 1 bytes before its first callback; a callback writes at most
// max_chars characters and the terminating zero.
struct ELEMENT_STRING {
    ELEMENT_HEADER header;
    MODULE_VAR source_var[3];
    StringCallback610 value_callback;  // version 610: writes the text; null in 700
    char* text;  // host-owned buffer, see the contract above
    uint32_t box_width;
    uint32_t box_height;
    uint32_t fg_color;
    uint32_t bg_color;
    uint32_t hilite_color;
    char font_name[32];
    int32_t font_weight;
    uint32_t font_charset;
    uint32_t text_flags;  // DrawText format flags
    uint32_t max_chars;
    // host-owned
    void* host_data;
    double string_value;  // what the callback returned
    ElementCallback700 element_callback;  // version 700: writes the text; null in 610
};

// DrawText format flags the string elements use.
constexpr uint32_t TEXT_CENTER = 0x1;
constexpr uint32_t TEXT_VCENTER = 0x4;
constexpr uint32_t TEXT_SINGLELINE = 0x20;
constexpr uint32_t TEXT_EXTERNALLEADING = 0x200;

struct ELEMENT_ICON {
    ELEMENT_HEADER header;
    MODULE_VAR source_var;
    IconCallback610 value_callback;  // version 610: the picture number; null in 700
    uint32_t picture_count;  // picture n is bitmap resource_id + 3n
    // host-owned
    INSTALLED_IMAGE* image_data;  // the picture shown, or null
    int32_t picture;              // picture shown; -1 none
    ElementCallback700 element_callback;  // version 700: the picture number; null in 610
};

// Each element kind begins with its header, so a header pointer and a pointer
// to the whole record are interchangeable.
inline ELEMENT_STATIC_IMAGE* as_static_image(ELEMENT_HEADER* e) {
    return reinterpret_cast<ELEMENT_STATIC_IMAGE*>(e);
}
inline ELEMENT_NEEDLE* as_needle(ELEMENT_HEADER* e) { return reinterpret_cast<ELEMENT_NEEDLE*>(e); }
inline ELEMENT_STRING* as_string(ELEMENT_HEADER* e) { return reinterpret_cast<ELEMENT_STRING*>(e); }
inline ELEMENT_ICON* as_icon(ELEMENT_HEADER* e) { return reinterpret_cast<ELEMENT_ICON*>(e); }

// The value a version-700 callback reads: its element's first source variable.
inline double first_var_value(ELEMENT_HEADER* e) {
    switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE: return as_needle(e)->source_var.var_value;
        case ELEMENT_TYPE_STRING: return as_string(e)->source_var[0].var_value;
        case ELEMENT_TYPE_ICON: return as_icon(e)->source_var.var_value;
        default: return 0.0;
    }
}
