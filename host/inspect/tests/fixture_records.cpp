/*
 * Builds two gauges as static records that point at one another, and hands them out through one
 * linkage. A gauge header leads to a list of elements, an element's next_element leads to its
 * children, and the element lists end in a null pointer, while failure and mouse lists end in an
 * end record. Elements also point back at their gauge, so the records form cycles and some
 * addresses are taken before the definitions, through the extern declarations in the header. The
 * 610 gauge's mouse list is not reachable from its header and is handed out separately. The tests
 * quote these values, so a change here needs one there.
 */
#include "fixture_records.h"

#include "module_exports.h"

namespace fixture {
namespace {

// The callbacks and routines are stubs that do no work: the tests look at whether a field is set
// and under which name, not at a result. Their signatures must match the fields they fill.
double GAUGE_CALL needle_cb(MODULE_VAR*) { return 0.0; }
double GAUGE_CALL icon_cb(MODULE_VAR*) { return 1.0; }
double GAUGE_CALL string_cb(double) { return 0.0; }
double GAUGE_CALL element_cb(ELEMENT_HEADER*) { return 0.0; }
int32_t GAUGE_CALL click_cb(int32_t, int32_t) { return 0; }
void GAUGE_CALL routine() {}
void GAUGE_CALL install(RESOURCE_HANDLE) {}
void GAUGE_CALL generate(uint32_t) {}

// The records one field a line, in the order of their definitions (the formatter would
// indent every nested header twice).
// clang-format off
NONLINEARITY six_ten_scale[] = {
    {{10, 50}, 0, 0},
    {{50, 10}, 2.5, 0},
    {{90, 50}, -1e-3, 0},
};

// Two entries before the end record, with different keys, so that a test can tell the second from
// the first.
const FAILURE_RECORD needle_failures[] = {{2, 2, 0}, {20, 2, 0}, FAILURE_LIST_END};
// A list that is present but empty. The icons and the string leave failure_systems unset instead,
// which gives the tests both cases.
const FAILURE_RECORD empty_failures[] = {FAILURE_LIST_END};

// The high bit group 0x40000000 is there for the flag name the tests expect. With a picture_count
// of 2, the ids shown are 4608 and 4611.
ELEMENT_ICON six_ten_icon = {
    .header = {
        .element_type = ELEMENT_TYPE_ICON,
        .resource_id = 4608,
        .position = {93, 67},
        .gauge_header = &six_ten,
        .image_flags = 0x40000007,
    },
    .source_var = {.id = 7},
    .value_callback = icon_cb,
    .picture_count = 2,
};

ELEMENT_HEADER* const needle_children[] = {&six_ten_icon.header, nullptr};

// The middle source variable has id 0 between two others, so a reader that stopped at zero would
// lose the third. The quotes in font_name make the JSON output escape them, and the three unequal
// parts of fg_color reveal swapped channels.
ELEMENT_STRING six_ten_string = {
    .header = {
        .element_type = ELEMENT_TYPE_STRING,
        .resource_id = -1,
        .position = {20, 100},
        .gauge_header = &six_ten,
        .image_flags = 0x6,
    },
    .source_var = {{.id = 11}, {.id = 0}, {.id = 12}},
    .value_callback = string_cb,
    .box_width = 40,
    .box_height = 12,
    .fg_color = rgb_color(0x12, 0xab, 0xff),
    .bg_color = 0,
    .hilite_color = rgb_color(255, 0, 0),
    .font_name = "Font \"Q\"",
    .font_weight = 400,
    .font_charset = 1,
    .text_flags = 0x225,
    .max_chars = 5,
};

// The order fixes the paths used in the tests: the needle is children/0 and the string children/1.
ELEMENT_HEADER* const background_children[] = {&six_ten_needle.header, &six_ten_string.header,
                                               nullptr};

// Its flags are non-zero, yet the tests expect no flag names for them.
ELEMENT_STATIC_IMAGE six_ten_background = {
    .header = {
        .element_type = ELEMENT_TYPE_STATIC_IMAGE,
        .resource_id = 4096,
        .gauge_header = &six_ten,
        .next_element = background_children,
        .failure_systems = empty_failures,
        .image_flags = 0x4003,
        .aircraft_special_instrumentation = 3,
    },
};

ELEMENT_HEADER* const six_ten_elements[] = {&six_ten_background.header, nullptr};

// Both needles of this gauge receive this same array, so one child list has two parents.
ELEMENT_HEADER* const seven_needle_children[] = {&seven_shared_icon.header, nullptr};

// Makes needles that differ only in x and rate_limit. The result is returned by value, so its
// pointers must lead to static records and never to a local. It sets element_callback and leaves
// value_callback null, the reverse of six_ten_needle.
ELEMENT_NEEDLE seven_needle(int32_t x, int32_t rate_limit) {
    return {
        .header = {
            .element_type = ELEMENT_TYPE_NEEDLE,
            .resource_id = 5001,
            .position = {x, 40},
            .ofs = {4, 4},
            .gauge_header = &seven,
            .next_element = seven_needle_children,
            .failure_systems = needle_failures,
            .image_flags = 0x7,
        },
        .source_var = {.id = 100},
        .aux_point = {0, 0},
        .scale = six_ten_scale,
        .scale_size = 3,
        .rate_limit = rate_limit,
        .element_callback = element_cb,
    };
}

ELEMENT_NEEDLE seven_needle_1 = seven_needle(30, 1);
ELEMENT_NEEDLE seven_needle_2 = seven_needle(70, 6);
ELEMENT_HEADER* const seven_background_children[] = {&seven_needle_1.header, &seven_needle_2.header,
                                                     nullptr};
ELEMENT_STATIC_IMAGE seven_background = {
    .header = {
        .element_type = ELEMENT_TYPE_STATIC_IMAGE,
        .resource_id = 5000,
        .gauge_header = &seven,
        .next_element = seven_background_children,
        .failure_systems = empty_failures,
        .image_flags = 0x17,
    },
};
ELEMENT_HEADER* const seven_elements[] = {&seven_background.header, nullptr};

// An outer parent encloses two inner ones, so the records have depths 0, 1, 1, 1, 1, 0, 0. Each
// parent needs its own end record before the list is closed.
MOUSERECT seven_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0),
    mouse_parent({5, 6, 30, 40}, 0xab4e),
    mouse_end_parent(),
    mouse_parent({40, 6, 30, 40}, 0xab4f),
    mouse_end_parent(),
    mouse_end_parent(),
    mouse_end_list(),
};

// The order here decides that six_ten is gauges/0 and seven is gauges/1 in the output.
GAUGESLINKAGE<2> linkage = make_linkage({&six_ten, &seven});

}  // namespace

// Defined outside the unnamed namespace to match its extern declaration, through which
// background_children already took its address. The negative rate_limit checks that the sign is
// kept.
ELEMENT_NEEDLE six_ten_needle = {
    .header = {
        .element_type = ELEMENT_TYPE_NEEDLE,
        .resource_id = 4352,
        .position = {50, 50},
        .ofs = {6, 6},
        .gauge_header = &six_ten,
        .next_element = needle_children,
        .failure_systems = needle_failures,
        .image_flags = 0x7,
    },
    .source_var = {.id = 65},
    .value_callback = needle_cb,
    .aux_point = {100, 11},
    .scale = six_ten_scale,
    .scale_size = 3,
    .rate_limit = -3,
};

// One child carries an event id and the other a callback, so each record leaves the other's field
// empty.
MOUSERECT six_ten_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xa439),
    mouse_child_event({10, 20, 30, 15}, 5, 0x20000000, 0x10144),
    mouse_child_callback({40, 20, 30, 15}, 1, 0x20200000, click_cb),
    mouse_end_parent(),
    mouse_end_list(),
};

// mouse_rect is not set, and the install stub hands nothing over, so captured_at_install() has to
// supply the list. kill_routine is null beside routines that are set, to show both outputs.
GAUGEHDR six_ten = {
    .version = GAUGE_HEADER_VERSION_610,
    .gauge_name = "FIX SIXTEN",
    .elements_list = six_ten_elements,
    .query_routine = routine,
    .install_routine = install,
    .initialize_routine = routine,
    .update_routine = routine,
    .generate_routine = generate,
    .draw_routine = routine,
    .kill_routine = nullptr,
    .reserved = 0,
    .size_x_mm = 80,
};

ELEMENT_ICON seven_shared_icon = {
    .header = {
        .element_type = ELEMENT_TYPE_ICON,
        .resource_id = 5002,
        .position = {60, 60},
        .gauge_header = &seven,
        .image_flags = 0x7,
    },
    .picture_count = 1,
    .element_callback = element_cb,
};

// The routines left out of the initializer are null. Unlike six_ten, this header names its own
// mouse list.
GAUGEHDR seven = {
    .version = GAUGE_HEADER_VERSION_700,
    .gauge_name = "FIX SEVEN",
    .elements_list = seven_elements,
    .reserved = 0,
    .size_x_mm = 60,
    .mouse_rect = seven_mouse,
};
// clang-format on

const LINKAGE_VIEW* two_gauge_linkage() { return reinterpret_cast<const LINKAGE_VIEW*>(&linkage); }

// Only six_ten has an entry, since seven's list is found through its header.
inspect::InstalledMouseLists captured_at_install() { return {{&six_ten, six_ten_mouse}}; }

}  // namespace fixture
