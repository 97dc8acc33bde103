/*
 * Turns three power conditions and the raw vertical speed into powered and climb_rate, the state
 * that the needle and flag callbacks read. The update routine sets both before it runs the
 * standard update, so the callbacks see values of the same cycle.
 */
#include <bit>

#include "climb.h"

constinit const double FPM_PER_RAW = std::bit_cast<double>(0x3FE89B366CD9B366ull);
static_assert(std::bit_cast<double>(0x3FE89B366CD9B366ull) == 60.0 / 0.3048 / 256.0);

// Starts at 1, so no flag shows before the first update.
constinit int32_t powered = 1;
constinit double climb_rate = 0.0;

constinit MODULE_VAR power_source_1 = {.id = 364};
constinit MODULE_VAR power_source_2 = {.id = 566};
constinit MODULE_VAR power_source_3 = {.id = 576};
constinit MODULE_VAR vertical_speed = {.id = 65};

namespace {

// Anything but +0.0 and -0.0 counts, negative values and not-a-number included.
bool holds_power(double value) {
    // The mask drops the sign bit, the only bit set in -0.0.
    return (std::bit_cast<uint64_t>(value) & 0x7FFFFFFFFFFFFFFFull) != 0;
}

}  // namespace

void GAUGE_CALL climb_update_routine() {
    PANELS* host = panels();
    host->lookup_var(&power_source_1);
    host->lookup_var(&power_source_2);
    host->lookup_var(&power_source_3);
    if (holds_power(power_source_1.var_value) || holds_power(power_source_2.var_value) ||
        holds_power(power_source_3.var_value)) {
        // Looked up only with power; 256 raw gives about 196.85 feet per minute.
        host->lookup_var(&vertical_speed);
        climb_rate = vertical_speed.var_value * FPM_PER_RAW;
        powered = 1;
    } else {
        powered = 0;
        climb_rate = 0.0;
    }
    ClimbRoutines::update();
}

double GAUGE_CALL climb_needle_cb(MODULE_VAR*) {
    if (powered == 0) return 0.0;
    double value = climb_rate;
    if (value > CLIMB_LIMIT_FPM) value = CLIMB_LIMIT_FPM;
    if (value < -CLIMB_LIMIT_FPM) value = -CLIMB_LIMIT_FPM;
    return value;
}

// Picture 0 is the black patch (no flag), picture 1 the red power-off flag.
double GAUGE_CALL power_flag_cb(MODULE_VAR*) { return powered == 1 ? 0.0 : 1.0; }
