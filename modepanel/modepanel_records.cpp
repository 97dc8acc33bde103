// The records of "ZEL10 Autopilot Panel", read in place by the host. Positions
// and boxes are pixels of the 350 x 122 panel face. Every push-button's lamp
// covers exactly the button's clickable box.

#include "modepanel.h"

namespace {

constexpr uint32_t LAMP_SHOWN = IMAGE_FLAGS_PICTURE;
constexpr uint32_t LAMP_HIDDEN = LAMP_SHOWN | IMAGE_HIDDEN;

// Every lamp is a 29 x 17 icon without callback: a two-picture lamp shows its
// variable's value as the picture number (picture 0 all black, so the unlit
// button of the face shows through; picture 1 the lit button at
// resource_id + 3); a one-picture lamp shows while it is not hidden.
constexpr ELEMENT_ICON lamp(int32_t resource_id, PIXPOINT position, uint32_t picture_count,
                            uint32_t source_var_id, uint32_t image_flags) {
    return {
        .header = {
            .element_type = ELEMENT_TYPE_ICON,
            .resource_id = resource_id,
            .position = position,
            .ofs = {0, 0},
            .gauge_header = &modepanel_header,
            .next_element = nullptr,
            .failure_systems = lamp_failures,
            .image_flags = image_flags,
            .aircraft_special_instrumentation = 0,
            .reserved = 0,
        },
        .source_var = {.id = source_var_id},
        .value_callback = nullptr,
        .picture_count = picture_count,
        .element_callback = nullptr,
    };
}

}  // namespace

// All twelve lamps share this one list.
constinit const FAILURE_RECORD lamp_failures[] = {{.key = 1, .action = FAILURE_ACTION_BLANK, .reserved = 0},
                                                  FAILURE_LIST_END};

// In drawing order: lamp(bitmap, position, picture count, variable, flags at load).
constinit ELEMENT_ICON hdg_lamp = lamp(8192, {45, 19},  2, 106, LAMP_SHOWN);
constinit ELEMENT_ICON nav_lamp = lamp(8208, {45, 44},  2, 105, LAMP_SHOWN);
constinit ELEMENT_ICON apr_lamp = lamp(8224, {45, 69},  2, 112, LAMP_SHOWN);
constinit ELEMENT_ICON bc_lamp  = lamp(8240, {45, 94},  2, 113, LAMP_SHOWN);
constinit ELEMENT_ICON sby_lamp = lamp(8256, {93, 19},  1, 0,   LAMP_HIDDEN);
constinit ELEMENT_ICON bnk_lamp = lamp(8272, {93, 44},  1, 0,   LAMP_HIDDEN);
constinit ELEMENT_ICON ias_lamp = lamp(8288, {140, 19}, 2, 115, LAMP_SHOWN);
constinit ELEMENT_ICON vs_lamp  = lamp(8304, {140, 44}, 2, 119, LAMP_SHOWN);
constinit ELEMENT_ICON alt_lamp = lamp(8320, {140, 69}, 2, 108, LAMP_SHOWN);
constinit ELEMENT_ICON ap_lamp  = lamp(8336, {274, 20}, 2, 103, LAMP_SHOWN);
constinit ELEMENT_ICON yd_lamp  = lamp(8352, {274, 44}, 2, 114, LAMP_SHOWN);
constinit ELEMENT_ICON cpl_lamp = lamp(8368, {274, 90}, 1, 0,   LAMP_HIDDEN);

constinit ELEMENT_HEADER* const lamps[] = {
    &hdg_lamp.header, &nav_lamp.header, &apr_lamp.header, &bc_lamp.header,
    &sby_lamp.header, &bnk_lamp.header, &ias_lamp.header, &vs_lamp.header,
    &alt_lamp.header, &ap_lamp.header,  &yd_lamp.header,  &cpl_lamp.header,
    nullptr,
};

constinit ELEMENT_STATIC_IMAGE modepanel_background = {
    .header = {
        .element_type = ELEMENT_TYPE_STATIC_IMAGE,
        .resource_id = 4096,
        .position = {0, 0},
        .ofs = {0, 0},
        .gauge_header = &modepanel_header,
        .next_element = lamps,
        .failure_systems = nullptr,
        .image_flags = IMAGE_FLAGS_PANEL_FACE,
        .aircraft_special_instrumentation = 3,
        .reserved = 0,
    },
};

constinit ELEMENT_HEADER* const modepanel_elements[] = {&modepanel_background.header, nullptr};

// The buttons come before the minus/plus areas: column 168 lies in both the IAS
// (and ALT) button and its plus area, and the button takes it. The minus areas
// and the wheel's NOSE DN half take the decreasing cursor, the plus areas and the
// NOSE UP half the increasing one.
constinit MOUSERECT modepanel_mouse_rect[] = {
    mouse_parent(WHOLE_GAUGE, HELP_NONE),
    mouse_child_event({45, 19, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, 0x10106),              // HDG
    mouse_child_event({45, 44, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, 0x100c1),              // NAV
    mouse_child_event({45, 69, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, 0x100bc),              // APR
    mouse_child_event({45, 94, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, 0x100c0),              // BC
    mouse_child_callback({93, 19, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, toggle_sby_lamp),   // SBY
    mouse_child_callback({93, 44, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, toggle_bnk_lamp),   // BNK
    mouse_child_event({140, 19, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, 0x10143),             // IAS
    mouse_child_event({140, 44, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, 0x10162),             // VS
    mouse_child_event({140, 69, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, 0x10107),             // ALT
    mouse_child_event({274, 20, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, 0x1002c),             // AP
    mouse_child_event({274, 44, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, 0x10101),             // YD
    mouse_child_callback({274, 90, 29, 17}, CURSOR_PUSH, MOUSE_CLICK, toggle_cpl_lamp),  // CPL
    mouse_child_event({129, 17, 10, 19}, CURSOR_DECREASE, MOUSE_TWO_WAY_HALF, 0x10169),        // IAS -
    mouse_child_event({168, 17, 10, 19}, CURSOR_INCREASE, MOUSE_TWO_WAY_HALF, 0x10168),         // IAS +
    mouse_child_event({129, 67, 10, 19}, CURSOR_DECREASE, MOUSE_TWO_WAY_HALF, 0x10165),        // ALT -
    mouse_child_event({168, 67, 10, 19}, CURSOR_INCREASE, MOUSE_TWO_WAY_HALF, 0x10164),         // ALT +
    mouse_child_event({208, 29, 23, 32}, CURSOR_DECREASE, MOUSE_TWO_WAY_HALF, 0x10167),        // NOSE DN
    mouse_child_event({208, 61, 23, 32}, CURSOR_INCREASE, MOUSE_TWO_WAY_HALF, 0x10166),         // NOSE UP
    mouse_end_parent(),
    mouse_end_list(),
};

constinit GAUGEHDR modepanel_header = {
    .version = GAUGE_HEADER_VERSION_610,
    .gauge_name = "ZEL10 Autopilot Panel",
    .elements_list = modepanel_elements,
    .query_routine = ModepanelRoutines::query,
    .install_routine = ModepanelRoutines::install,
    .initialize_routine = ModepanelRoutines::initialize,
    .update_routine = ModepanelRoutines::update,
    .generate_routine = ModepanelRoutines::generate,
    .draw_routine = ModepanelRoutines::draw,
    .kill_routine = ModepanelRoutines::kill,
    .reserved = 0,
    .size_x_mm = 100,
};

extern "C" {
constinit GAUGESLINKAGE<1> Linkage = make_linkage({&modepanel_header});
}
