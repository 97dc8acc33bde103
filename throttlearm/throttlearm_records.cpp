// The records of "throttlearm", read in place by the host. Positions are pixels
// of the 29 x 26 background.

#include "throttlearm.h"

constinit const FAILURE_RECORD background_failures[] = {
    {.key = 1, .action = FAILURE_ACTION_DEAD, .reserved = 0},
    FAILURE_LIST_END,
};

constinit ELEMENT_ICON switch_icon = {
    .header = {
        .element_type = ELEMENT_TYPE_ICON,
        .resource_id = 200,  // the handle up, drawn over the handle-down background
        .position = {0, 0},
        .ofs = {0, 0},
        .gauge_header = &throttlearm_header,
        .next_element = nullptr,
        .failure_systems = nullptr,
        .image_flags = IMAGE_FLAGS_PICTURE,
        .aircraft_special_instrumentation = 0,
        .reserved = 0,
    },
    .source_var = {.id = 123},  // autothrottle arm state
    .value_callback = autothrottle_switch_cb,
    .picture_count = 1,
    .element_callback = nullptr,
};

constinit ELEMENT_HEADER* const background_children[] = {&switch_icon.header, nullptr};

constinit ELEMENT_STATIC_IMAGE switch_background = {
    .header = {
        .element_type = ELEMENT_TYPE_STATIC_IMAGE,
        .resource_id = 100,  // the handle down
        .position = {0, 0},
        .ofs = {0, 0},
        .gauge_header = &throttlearm_header,
        .next_element = background_children,
        .failure_systems = background_failures,
        .image_flags = IMAGE_FLAGS_SWITCH_FACE,
        .aircraft_special_instrumentation = 0,
        .reserved = 0,
    },
};

constinit ELEMENT_HEADER* const throttlearm_elements[] = {&switch_background.header, nullptr};

// One push area over the switch, leaving one pixel free at the left and top and
// two at the right and bottom; a click sends the autothrottle arm key event.
constinit MOUSERECT throttlearm_mouse_rect[] = {
    mouse_parent(WHOLE_GAUGE, 0xa439),
    mouse_child_event({1, 1, 26, 23}, CURSOR_PUSH, MOUSE_CLICK, 0x10144),
    mouse_end_parent(),
    mouse_end_list(),
};

constinit GAUGEHDR throttlearm_header = {
    .version = GAUGE_HEADER_VERSION_610,
    .gauge_name = "throttlearm",
    .elements_list = throttlearm_elements,
    .query_routine = ThrottleArmRoutines::query,
    .install_routine = ThrottleArmRoutines::install,
    .initialize_routine = ThrottleArmRoutines::initialize,
    .update_routine = ThrottleArmRoutines::update,
    .generate_routine = ThrottleArmRoutines::generate,
    .draw_routine = ThrottleArmRoutines::draw,
    .kill_routine = ThrottleArmRoutines::kill,
    .reserved = 0,
    .size_x_mm = 57,
};

extern "C" {
constinit GAUGESLINKAGE<1> Linkage = make_linkage({&throttlearm_header});
}
