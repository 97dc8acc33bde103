#pragma once

#include <cstdint>

// A reference to one simulator variable. A module sets only `id`; the host fills
// the rest, and `var_value` holds the current value as a double.
struct MODULE_VAR {
    uint32_t id;        // simulator variable number; 0 = none, never looked up
    void* var_ptr;      // host-owned
    uint32_t var_type;  // host-owned
    double var_value;   // current value, readable by the module
    double var_old;     // host-owned: the value before the last refresh
};
