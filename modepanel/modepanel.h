#pragma once

// The autopilot mode-select panel "ZEL10 Autopilot Panel": its records, the
// state of the three lamps the module keeps itself, and their mouse callbacks.

#include <cstdint>

#include "gauge_header.h"
#include "standard_routines.h"

// SBY, BNK and CPL have no simulator variable; the module holds whether each is
// lit (1) or dark (0). A flag is 1 exactly while its lamp's IMAGE_HIDDEN bit is
// clear. One copy for the whole module: neither kill nor install resets them.
extern int32_t sby_lamp_on;
extern int32_t bnk_lamp_on;
extern int32_t cpl_lamp_on;

// Mouse callbacks of the three buttons: each flips its own lamp and returns 0.
int32_t GAUGE_CALL toggle_sby_lamp(int32_t, int32_t);
int32_t GAUGE_CALL toggle_bnk_lamp(int32_t, int32_t);
int32_t GAUGE_CALL toggle_cpl_lamp(int32_t, int32_t);

extern GAUGEHDR modepanel_header;
extern ELEMENT_STATIC_IMAGE modepanel_background;
// The twelve lamps, in the order they are drawn.
extern ELEMENT_ICON hdg_lamp;
extern ELEMENT_ICON nav_lamp;
extern ELEMENT_ICON apr_lamp;
extern ELEMENT_ICON bc_lamp;
extern ELEMENT_ICON sby_lamp;
extern ELEMENT_ICON bnk_lamp;
extern ELEMENT_ICON ias_lamp;
extern ELEMENT_ICON vs_lamp;
extern ELEMENT_ICON alt_lamp;
extern ELEMENT_ICON ap_lamp;
extern ELEMENT_ICON yd_lamp;
extern ELEMENT_ICON cpl_lamp;
extern const FAILURE_RECORD lamp_failures[];
extern MOUSERECT modepanel_mouse_rect[];
extern "C" GAUGESLINKAGE<1> Linkage;

using ModepanelRoutines =
    StandardRoutines<&modepanel_header, modepanel_mouse_rect, KillOrder::elements_first>;
