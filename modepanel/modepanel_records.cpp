// The records of "ZEL10 Autopilot Panel", read in place by the host. Positions
// and boxes are pixels of the 350 x 122 panel face. Every push-button's lamp
// covers exactly the button's clickable box.

#include "modepanel.h"
#include "modepanel_geometry.h"

namespace {

// The click area of a button or a two-way control half.
constexpr MOUSE_BOX area(PanelBox b) { return {b.x, b.y, b.width, b.height}; }
constexpr MOUSE_BOX area(ButtonPlace b) { return area(box_of(b)); }

constexpr uint32_t LAMP_SHOWN = IMAGE_FLAGS_PICTURE;
constexpr uint32_t LAMP_HIDDEN = LAMP_SHOWN | IMAGE_HIDDEN;

// Every lamp is a 29 x 17 icon without callback: a two-picture lamp shows its
// variable's value as the picture number (picture 0 all black, so the unlit
// button of the face shows through; picture 1 the lit button at
// resource_id + 3); a one-picture lamp shows while it is not hidden.
constexpr ELEMENT_ICON lamp(ButtonPlace button, uint32_t picture_count, uint32_t source_var_id,
                            uint32_t image_flags) {
    return {
        .header = {
            .element_type = ELEMENT_TYPE_ICON,
            .resource_id = button.lamp_bitmap,
            .position = {button.x, button.y},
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

// In drawing order: lamp(button, picture count, variable, flags at load).
constinit ELEMENT_ICON hdg_lamp = lamp(HDG_BUTTON, 2, 106, LAMP_SHOWN);
constinit ELEMENT_ICON nav_lamp = lamp(NAV_BUTTON, 2, 105, LAMP_SHOWN);
constinit ELEMENT_ICON apr_lamp = lamp(APR_BUTTON, 2, 112, LAMP_SHOWN);
constinit ELEMENT_ICON bc_lamp  = lamp(BC_BUTTON, 2, 113, LAMP_SHOWN);
constinit ELEMENT_ICON sby_lamp = lamp(SBY_BUTTON, 1, 0,   LAMP_HIDDEN);
constinit ELEMENT_ICON bnk_lamp = lamp(BNK_BUTTON, 1, 0,   LAMP_HIDDEN);
constinit ELEMENT_ICON ias_lamp = lamp(IAS_BUTTON, 2, 115, LAMP_SHOWN);
constinit ELEMENT_ICON vs_lamp  = lamp(VS_BUTTON, 2, 119, LAMP_SHOWN);
constinit ELEMENT_ICON alt_lamp = lamp(ALT_BUTTON, 2, 108, LAMP_SHOWN);
constinit ELEMENT_ICON ap_lamp  = lamp(AP_BUTTON, 2, 103, LAMP_SHOWN);
constinit ELEMENT_ICON yd_lamp  = lamp(YD_BUTTON, 2, 114, LAMP_SHOWN);
constinit ELEMENT_ICON cpl_lamp = lamp(CPL_BUTTON, 1, 0,   LAMP_HIDDEN);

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
    mouse_child_event(area(HDG_BUTTON), CURSOR_PUSH, MOUSE_CLICK, 0x10106),
    mouse_child_event(area(NAV_BUTTON), CURSOR_PUSH, MOUSE_CLICK, 0x100c1),
    mouse_child_event(area(APR_BUTTON), CURSOR_PUSH, MOUSE_CLICK, 0x100bc),
    mouse_child_event(area(BC_BUTTON), CURSOR_PUSH, MOUSE_CLICK, 0x100c0),
    mouse_child_callback(area(SBY_BUTTON), CURSOR_PUSH, MOUSE_CLICK, toggle_sby_lamp),
    mouse_child_callback(area(BNK_BUTTON), CURSOR_PUSH, MOUSE_CLICK, toggle_bnk_lamp),
    mouse_child_event(area(IAS_BUTTON), CURSOR_PUSH, MOUSE_CLICK, 0x10143),
    mouse_child_event(area(VS_BUTTON), CURSOR_PUSH, MOUSE_CLICK, 0x10162),
    mouse_child_event(area(ALT_BUTTON), CURSOR_PUSH, MOUSE_CLICK, 0x10107),
    mouse_child_event(area(AP_BUTTON), CURSOR_PUSH, MOUSE_CLICK, 0x1002c),
    mouse_child_event(area(YD_BUTTON), CURSOR_PUSH, MOUSE_CLICK, 0x10101),
    mouse_child_callback(area(CPL_BUTTON), CURSOR_PUSH, MOUSE_CLICK, toggle_cpl_lamp),
    mouse_child_event(area(IAS_MINUS), CURSOR_DECREASE, MOUSE_TWO_WAY_HALF, 0x10169),
    mouse_child_event(area(IAS_PLUS), CURSOR_INCREASE, MOUSE_TWO_WAY_HALF, 0x10168),
    mouse_child_event(area(ALT_MINUS), CURSOR_DECREASE, MOUSE_TWO_WAY_HALF, 0x10165),
    mouse_child_event(area(ALT_PLUS), CURSOR_INCREASE, MOUSE_TWO_WAY_HALF, 0x10164),
    mouse_child_event(area(WHEEL_NOSE_DOWN), CURSOR_DECREASE, MOUSE_TWO_WAY_HALF, 0x10167),
    mouse_child_event(area(WHEEL_NOSE_UP), CURSOR_INCREASE, MOUSE_TWO_WAY_HALF, 0x10166),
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
