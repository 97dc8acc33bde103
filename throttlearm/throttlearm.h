#pragma once

// The autothrottle arm switch "throttlearm": its records and its one callback.

#include "gauge_header.h"
#include "standard_routines.h"

// Picture number for the switch icon from the autothrottle arm state: 0.0 (the
// handle-up picture) while armed, -1.0 (no picture, so the handle-down
// background shows) while not.
double GAUGE_CALL autothrottle_switch_cb(MODULE_VAR* source_var);

extern GAUGEHDR throttlearm_header;
extern ELEMENT_STATIC_IMAGE switch_background;
extern ELEMENT_ICON switch_icon;
extern MOUSERECT throttlearm_mouse_rect[];
extern "C" GAUGESLINKAGE<1> Linkage;

using ThrottleArmRoutines =
    StandardRoutines<&throttlearm_header, throttlearm_mouse_rect, KillOrder::mouse_first>;
