// The records of "ZEL CLIMB", read in place by the host. Positions are pixels of
// the 147 x 147 dial (climb_geometry.h); the needle pivots at its centre.

#include "climb.h"
#include "climb_geometry.h"

namespace {

constexpr PIXPOINT pixpoint(DialPoint p) { return {p.x, p.y}; }

// The needle's scale table, its own copy of the dial's points: the host fills in
// the angles.
struct ClimbScale {
    // The array sits in a struct because a function cannot return a bare array, and
    // climb_scale_table has to return it by value.
    NONLINEARITY entries[CLIMB_SCALE_SIZE];
};

// Copies the shared points in their order, with each angle left at 0 for the host. It runs at
// compile time, so the table is complete when the module loads.
constexpr ClimbScale climb_scale_table() {
    ClimbScale table{};
    for (int i = 0; i < CLIMB_SCALE_SIZE; ++i) {
        const ScalePoint& p = CLIMB_SCALE_POINTS[i];
        table.entries[i] = {.pt = {p.x, p.y}, .value = p.value, .degrees = 0};
    }
    return table;
}

// Not const, because the host writes the angles into it.
constinit ClimbScale climb_scale = climb_scale_table();

}  // namespace

// An empty list, holding just its end marker. The background points to it, while the needle and
// the flag have no list at all.
constinit const FAILURE_RECORD background_failures[] = {FAILURE_LIST_END};

// The innermost element, with no children. Its source variable has id 0 because power_flag_cb
// ignores its argument and picks the picture from powered.
constinit ELEMENT_ICON power_flag = {
    .header = {
        .element_type = ELEMENT_TYPE_ICON,
        .resource_id = 4608,
        .position = pixpoint(FLAG_WINDOW),
        .ofs = {0, 0},
        .gauge_header = &climb_header,
        .next_element = nullptr,
        .failure_systems = nullptr,
        .image_flags = IMAGE_FLAGS_FLAG_ICON,
        .aircraft_special_instrumentation = 0,
        .reserved = 0,
    },
    .source_var = {.id = 0},
    .value_callback = power_flag_cb,
    .picture_count = 2,  // 4608 the black patch, 4611 the red flag
    .element_callback = nullptr,
};

// Child lists end with nullptr. The elements form a single chain: background, then needle, then
// flag.
constinit ELEMENT_HEADER* const needle_children[] = {&power_flag.header, nullptr};

// The pixel ofs of the needle bitmap lies on the pixel position of the dial, and both come from
// the geometry header that the artwork uses too. The source variable has the id of vertical_speed,
// but climb_needle_cb ignores it and returns the converted and limited climb_rate.
constinit ELEMENT_NEEDLE climb_needle = {
    .header = {
        .element_type = ELEMENT_TYPE_NEEDLE,
        .resource_id = 4352,
        .position = pixpoint(DIAL_PIVOT),
        .ofs = pixpoint(NEEDLE_PIVOT),
        .gauge_header = &climb_header,
        .next_element = needle_children,
        .failure_systems = nullptr,
        .image_flags = IMAGE_FLAGS_PICTURE,
        .aircraft_special_instrumentation = 0,
        .reserved = 0,
    },
    .source_var = {.id = 65},
    .value_callback = climb_needle_cb,
    .aux_point = {100, 11},
    .scale = climb_scale.entries,
    .scale_size = CLIMB_SCALE_SIZE,
    .rate_limit = 0,
    .element_callback = nullptr,
};

constinit ELEMENT_HEADER* const background_children[] = {&climb_needle.header, nullptr};

constinit ELEMENT_STATIC_IMAGE climb_background = {
    .header = {
        .element_type = ELEMENT_TYPE_STATIC_IMAGE,
        .resource_id = 4096,
        .position = {0, 0},
        .ofs = {0, 0},
        .gauge_header = &climb_header,
        .next_element = background_children,
        .failure_systems = background_failures,
        .image_flags = IMAGE_FLAGS_PICTURE,
        .aircraft_special_instrumentation = 0,
        .reserved = 0,
    },
};

constinit ELEMENT_HEADER* const climb_elements[] = {&climb_background.header, nullptr};

// The gauge takes no clicks and shows no help text.
constinit MOUSERECT climb_mouse_rect[] = {
    mouse_parent(WHOLE_GAUGE, HELP_NONE),
    mouse_end_parent(),
    mouse_end_list(),
};

// All routines but one are the standard ones. The update entry is the gauge's own, which refreshes
// the state and then calls ClimbRoutines::update itself; putting the standard routine here would
// leave powered and climb_rate at their initial values.
constinit GAUGEHDR climb_header = {
    .version = GAUGE_HEADER_VERSION_610,
    .gauge_name = "ZEL CLIMB",
    .elements_list = climb_elements,
    .query_routine = ClimbRoutines::query,
    .install_routine = ClimbRoutines::install,
    .initialize_routine = ClimbRoutines::initialize,
    .update_routine = climb_update_routine,
    .generate_routine = ClimbRoutines::generate,
    .draw_routine = ClimbRoutines::draw,
    .kill_routine = ClimbRoutines::kill,
    .reserved = 0,
    .size_x_mm = 145,
};

extern "C" {
constinit GAUGESLINKAGE<1> Linkage = make_linkage({&climb_header});
}
