#pragma once

// The inputs at which the modules' callbacks change what they do, in the units
// each callback is given.

#include <string_view>
#include <vector>

#include "gauge_header.h"

namespace sweep {

// The thresholds of the module's own conversions and readouts (a row per module).
std::vector<double> thresholds_of(std::string_view module);

// Every value in the scale tables of the module's needles.
std::vector<double> scale_values(GAUGEHDR* const* gauge_table);

}  // namespace sweep
