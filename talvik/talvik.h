#pragma once

// The autopilot annunciator "talvik": a dark strip on which twelve text elements
// show the engaged autopilot modes and the selected altitude, vertical speed and
// speed, each beside its label. Its records and its text callbacks.

#include "gauge_header.h"
#include "standard_routines.h"

// The selected altitude always reads as five digits.
constexpr double SELECTED_ALTITUDE_MAX = 99999.0;

// 0 ... SELECTED_ALTITUDE_MAX; not-a-number and negative values give 0.
double clamp_selected_altitude(double value);

// The twelve value callbacks, one per text element. Each gets the current value
// of its element's first source variable, rewrites its element's whole text and
// returns the value shown.
double GAUGE_CALL selected_altitude_cb(double value);
double GAUGE_CALL alt_word_cb(double value);
double GAUGE_CALL selected_vertical_speed_cb(double value);
double GAUGE_CALL selected_speed_cb(double value);
double GAUGE_CALL ap_word_cb(double value);
double GAUGE_CALL hdg_word_cb(double value);
double GAUGE_CALL bc_word_cb(double value);
double GAUGE_CALL nav_word_cb(double value);
double GAUGE_CALL apr_word_cb(double value);
double GAUGE_CALL sel_label_cb(double value);
double GAUGE_CALL vs_label_cb(double value);
double GAUGE_CALL ias_label_cb(double value);

extern GAUGEHDR talvik_header;
extern ELEMENT_STATIC_IMAGE talvik_background;
// The text elements, in the order they are drawn.
extern ELEMENT_STRING selected_altitude_text;
extern ELEMENT_STRING alt_word_text;
extern ELEMENT_STRING selected_vertical_speed_text;
extern ELEMENT_STRING selected_speed_text;
extern ELEMENT_STRING ap_word_text;
extern ELEMENT_STRING hdg_word_text;
extern ELEMENT_STRING bc_word_text;
extern ELEMENT_STRING nav_word_text;
extern ELEMENT_STRING apr_word_text;
extern ELEMENT_STRING sel_label_text;
extern ELEMENT_STRING vs_label_text;
extern ELEMENT_STRING ias_label_text;
extern MOUSERECT talvik_mouse_rect[];
extern "C" GAUGESLINKAGE<1> Linkage;

using TalvikRoutines = StandardRoutines<&talvik_header, talvik_mouse_rect, KillOrder::mouse_first>;
