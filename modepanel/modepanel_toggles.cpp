// The three buttons whose lamps the module keeps: a click flips the lamp
// between lit and dark through its hidden bit, leaving every other flag alone.

#include "modepanel.h"

constinit int32_t sby_lamp_on = 0;
constinit int32_t bnk_lamp_on = 0;
constinit int32_t cpl_lamp_on = 0;

namespace {

int32_t toggle_lamp(int32_t& lamp_on, ELEMENT_ICON& lamp) {
    lamp_on = lamp_on == 0 ? 1 : 0;
    if (lamp_on != 0) {
        lamp.header.image_flags &= ~IMAGE_HIDDEN;
    } else {
        lamp.header.image_flags |= IMAGE_HIDDEN;
    }
    return 0;
}

}  // namespace

int32_t GAUGE_CALL toggle_sby_lamp(int32_t, int32_t) { return toggle_lamp(sby_lamp_on, sby_lamp); }
int32_t GAUGE_CALL toggle_bnk_lamp(int32_t, int32_t) { return toggle_lamp(bnk_lamp_on, bnk_lamp); }
int32_t GAUGE_CALL toggle_cpl_lamp(int32_t, int32_t) { return toggle_lamp(cpl_lamp_on, cpl_lamp); }
