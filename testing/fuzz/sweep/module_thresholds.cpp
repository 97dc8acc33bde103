#include "module_thresholds.h"

#include <set>

#include "element_walk.h"

namespace sweep {
namespace {

constexpr double FEET_PER_MINUTE_PER_RAW = 60.0 / 0.3048 / 256.0;
constexpr double KILOGRAMS_PER_POUND = 0.4535924;

constexpr double fahrenheit(double celsius) { return celsius * 9.0 / 5.0 + 32.0; }

struct ModuleThresholds {
    std::string_view module;
    std::vector<double> inputs;
};

// Powers of ten and one less, the 32-bit limits, 0 and 1 are swept for every
// module already; these are the rest.
const ModuleThresholds TABLE[] = {
    {"climb", {6000.0 / FEET_PER_MINUTE_PER_RAW}},  // the needle's stop, in raw units
    {"engine",
     {
         fahrenheit(925.0), fahrenheit(1150.0),  // the ITT dial's two pieces and its cap
         -25.0, 55.0,                            // the fuel temperature dial's ends
         9999.0 / KILOGRAMS_PER_POUND, 10000.0 / KILOGRAMS_PER_POUND,  // fuel flow digits
         -999.0 / KILOGRAMS_PER_POUND, -1000.0 / KILOGRAMS_PER_POUND,
         9.99, 10.0, -0.0001,                    // torque: three digits, never below 0
     }},
    {"modepanel", {}},
    {"talvik", {}},
    {"throttlearm", {}},
};

}  // namespace

std::vector<double> thresholds_of(std::string_view module) {
    for (const ModuleThresholds& row : TABLE) {
        if (row.module == module) return row.inputs;
    }
    return {};
}

std::vector<double> scale_values(GAUGEHDR* const* gauge_table) {
    std::set<double> values;
    for (GAUGEHDR* const* g = gauge_table; *g != nullptr; ++g) {
        if ((*g)->elements_list == nullptr) continue;
        for_each_element((*g)->elements_list[0], [&](ELEMENT_HEADER* e) {
            if (e->element_type != ELEMENT_TYPE_NEEDLE) return;
            const ELEMENT_NEEDLE* n = as_needle(e);
            for (uint32_t i = 0; n->scale != nullptr && i < n->scale_size; ++i) {
                values.insert(n->scale[i].value);
            }
        });
    }
    return {values.begin(), values.end()};
}

}  // namespace sweep
