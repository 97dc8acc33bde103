#pragma once

// A small stand-in for the host's function table, for module tests natively and
// under Wine. It records every operation a module calls, answers lookup_var from
// a table of values, and does just enough of install, update and kill for the
// callbacks to run by the host's contract: string buffers of exactly
// max_chars + 1 bytes (so the sanitizers catch a callback writing past one),
// callbacks called by header version, results stored in the host-owned words.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gauge_header.h"
#include "layout_checks.h"
#include "panels.h"

namespace fake {

struct Call {
    std::string operation;      // "element_list_install", "lookup_var", ...
    const void* first = nullptr;   // root element, mouse list or variable record
    const void* second = nullptr;  // resource handle or gauge header
    uint32_t value = 0;            // generate's value, or the variable id
    PIXPOINT size{0, 0};           // what mouse_list_install's size pointed at
};

struct Host {
    std::vector<Call> calls;
    std::map<uint32_t, double> variables;  // values lookup_var and update hand out
    PIXPOINT installed_size{0, 0};         // pixel size install gives every bitmap
    std::vector<std::string> operations() const;  // calls[i].operation, in order
};

// Drives one gauge through the whole lifecycle, in the host's order: query,
// install, initialize, one update, generate and draw, kill.
void run_lifecycle(GAUGEHDR& gauge, RESOURCE_HANDLE resources, uint32_t generate_value);

// Resets the fake and returns its table. The caller stores the table into the
// module's ImportTable.
PANELS* reset(PIXPOINT installed_size = {100, 100});
Host& host();

}  // namespace fake
