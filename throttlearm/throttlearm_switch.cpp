#include "throttlearm.h"

// Not armed is exactly zero, of either sign; a not-a-number state is taken as not
// armed too, so a garbage value never shows the handle up. Every other value,
// negative and infinite ones included, is armed.
double GAUGE_CALL autothrottle_switch_cb(MODULE_VAR* source_var) {
    const double state = source_var->var_value;
    const bool not_a_number = state != state;
    if (state == 0.0 || not_a_number) return -1.0;
    return 0.0;
}
