// The records of "ZEL CLIMB", read in place by the host. Positions are pixels of
// the 147 x 147 dial; the needle pivots at its centre.

#include "climb.h"

// Zero points left; climb runs clockwise over the top, descent anticlockwise
// under the bottom, and both ends meet on the right.
constinit NONLINEARITY climb_scale[] = {
    {{133, 80}, -6000, 0}, {{130, 92}, -5000, 0}, {{120, 110}, -4000, 0},
    {{110, 119}, -3500, 0}, {{98, 127}, -3000, 0}, {{82, 131}, -2500, 0},
    {{67, 132}, -2000, 0}, {{47, 126}, -1500, 0}, {{28, 112}, -1000, 0},
    {{20, 102}, -700, 0},  {{15, 94}, -500, 0},   {{13, 85}, -300, 0},
    {{12, 76}, -100, 0},   {{11, 71}, 0, 0},      {{12, 67}, 100, 0},
    {{14, 58}, 300, 0},    {{17, 50}, 500, 0},    {{21, 42}, 700, 0},
    {{28, 31}, 1000, 0},   {{47, 17}, 1500, 0},   {{67, 12}, 2000, 0},
    {{83, 12}, 2500, 0},   {{98, 16}, 3000, 0},   {{110, 23}, 3500, 0},
    {{120, 33}, 4000, 0},  {{130, 50}, 5000, 0},  {{133, 63}, 6000, 0},
};
static_assert(sizeof(climb_scale) / sizeof(climb_scale[0]) == 27);

constinit const FAILURE_RECORD background_failures[] = {FAILURE_LIST_END};

constinit ELEMENT_ICON power_flag = {
    .header = {
        .element_type = ELEMENT_TYPE_ICON,
        .resource_id = 4608,
        .position = {93, 67},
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

constinit ELEMENT_HEADER* const needle_children[] = {&power_flag.header, nullptr};

constinit ELEMENT_NEEDLE climb_needle = {
    .header = {
        .element_type = ELEMENT_TYPE_NEEDLE,
        .resource_id = 4352,
        .position = {72, 72},
        .ofs = {6, 6},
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
    .scale = climb_scale,
    .scale_size = 27,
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
