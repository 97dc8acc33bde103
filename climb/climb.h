#pragma once

// The vertical speed gauge "ZEL CLIMB": its records, its state and its code.

#include <cstdint>

#include "gauge_header.h"
#include "standard_routines.h"

// 60 s per minute / 0.3048 m per foot / 256 raw units per metre per second.
extern const double FPM_PER_RAW;
constexpr double CLIMB_LIMIT_FPM = 6000.0;

// The gauge's state, computed by its update routine once per panel cycle.
extern int32_t powered;     // 1 while any power condition holds
extern double climb_rate;   // feet per minute; 0.0 while unpowered

extern MODULE_VAR power_source_1;
extern MODULE_VAR power_source_2;
extern MODULE_VAR power_source_3;
extern MODULE_VAR vertical_speed;  // metres per second times 256

void GAUGE_CALL climb_update_routine();
double GAUGE_CALL climb_needle_cb(MODULE_VAR* source_var);
double GAUGE_CALL power_flag_cb(MODULE_VAR* source_var);

extern GAUGEHDR climb_header;
extern ELEMENT_STATIC_IMAGE climb_background;
extern ELEMENT_NEEDLE climb_needle;
extern ELEMENT_ICON power_flag;
extern MOUSERECT climb_mouse_rect[];
extern "C" GAUGESLINKAGE<1> Linkage;

using ClimbRoutines = StandardRoutines<&climb_header, climb_mouse_rect, KillOrder::elements_first>;
