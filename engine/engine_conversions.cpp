#include "engine_conversions.h"

namespace {

constexpr double FAHRENHEIT_OFFSET = 32.0;
constexpr double FAHRENHEIT_TO_CELSIUS = 0.5555555555555556;
static_assert(FAHRENHEIT_TO_CELSIUS == 5.0 / 9.0);

// 925 degrees Celsius reads 35 on the dial; the slope is slightly above 35/925,
// so the lower piece ends a hair above where the upper piece begins.
constexpr double ITT_BREAKPOINT = 925.0;
constexpr double ITT_LOWER_SLOPE = 0.03783783988312648;
static_assert(ITT_LOWER_SLOPE != 35.0 / 925.0);
constexpr double ITT_UPPER_LIMIT = 1150.0;
constexpr double ITT_UPPER_SLOPE = 0.3333333333333333;
static_assert(ITT_UPPER_SLOPE == 1.0 / 3.0);
constexpr double ITT_UPPER_OFFSET = 35.0;
constexpr double ITT_CAP = 110.0;

constexpr double POUNDS_TO_KILOGRAMS = 0.4535924;
constexpr double HUNDREDTHS = 0.01;

constexpr double PERCENT = 100.0;

constexpr double OIL_TEMPERATURE_FACTOR = 0.09259259259259259;  // 1 / 10.8

constexpr double FUEL_TEMPERATURE_LOW_END = -25.0;
constexpr double FUEL_TEMPERATURE_HIGH_END = 55.0;
constexpr double FUEL_TEMPERATURE_OFFSET = 25.0;
constexpr double FUEL_TEMPERATURE_SLOPE = 1.25;

}  // namespace

// The tests run in this order: exactly 925 belongs to the lower piece, exactly
// 1150 to the middle one, where it meets the cap without a step.
double itt_mapping(double fahrenheit) {
    const double celsius = (fahrenheit - FAHRENHEIT_OFFSET) * FAHRENHEIT_TO_CELSIUS;
    if (!(celsius > ITT_BREAKPOINT)) return celsius * ITT_LOWER_SLOPE;
    if (!(celsius > ITT_UPPER_LIMIT)) {
        return (celsius - ITT_BREAKPOINT) * ITT_UPPER_SLOPE + ITT_UPPER_OFFSET;
    }
    return ITT_CAP;
}

double fuel_flow_kg_per_hour(double pounds_per_hour) {
    return pounds_per_hour * POUNDS_TO_KILOGRAMS;
}

// Kilograms first, hundredths second: the other order rounds differently.
double fuel_flow_hundreds_kg_per_hour(double pounds_per_hour) {
    return (pounds_per_hour * POUNDS_TO_KILOGRAMS) * HUNDREDTHS;
}

double torque_percent(double fraction) {
    const double percent = fraction * PERCENT;
    if (percent < 0.0) return 0.0;
    return percent;
}

double oil_temperature_dial(double raw) { return raw * OIL_TEMPERATURE_FACTOR; }

double fuel_temperature_dial(double celsius) {
    if (!(celsius > FUEL_TEMPERATURE_LOW_END)) return 0.0;
    if (celsius >= FUEL_TEMPERATURE_HIGH_END) return 100.0;
    return (celsius + FUEL_TEMPERATURE_OFFSET) * FUEL_TEMPERATURE_SLOPE;
}
