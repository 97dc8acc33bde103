#pragma once

// The sweep's use of the tests' fake host (fake_panels.h): every bitmap element
// gets a pixel size and every string element a text buffer between two guards
// of CANARY_SIZE bytes; update and lookup_var take their values from the
// sweep's, calls are not recorded (the sweep makes millions).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fake_panels.h"
#include "panels.h"
#include "sweep_values.h"

namespace sweep {

constexpr size_t CANARY_SIZE = 16;

struct HostState {
    // What lookup_var and update give every variable: `fixed` while
    // `use_fixed`, else a special value now and then and a random one otherwise.
    bool use_fixed = false;
    double fixed = 0.0;
    const std::vector<double>* specials = nullptr;
    Random random{1};
    double next_value();
};

HostState& host_state();
PANELS* host_table();  // the fake host, reset to an empty state

// Calls e's callback the way the host's update does, with every source variable
// holding `value` (a string's second and third ones another value each).
void call_element(ELEMENT_HEADER* e, double value);

}  // namespace sweep
