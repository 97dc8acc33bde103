#pragma once

// Loads a built module for real (under Wine here) and reaches its two exported
// records the way a host does: Linkage for the gauges, ImportTable for the place
// where the host's table goes. A test program given --away-from-home takes the
// module's preferred address itself first, as another DLL of the simulator's
// process might, so that every check runs on a copy the loader had to move.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gauge_header.h"
#include "layout_checks.h"
#include "panels.h"

struct LoadedModule {
    void* handle = nullptr;  // the module instance, also its resource handle
    LINKAGE_VIEW* linkage = nullptr;
    GAUGESIMPORT* import_table = nullptr;
    uint32_t preferred_base = 0;  // as the file asks
    uint32_t image_size = 0;
    std::size_t relocated_words = 0;
    // Each word the relocation table names that did not move with the module,
    // found as it was loaded, before anything wrote to it.
    std::vector<std::string> unmoved_words;

    // The module's gauge header named `name`, or null.
    GAUGEHDR* gauge(const char* name) const;
    // The gauge table, in order, without its null end.
    std::vector<GAUGEHDR*> gauges() const;
};

// Loads the module file at path and checks its relocated words; exits the
// program if it cannot be loaded or lacks its records.
LoadedModule load_module(const std::string& path);

// The module named on the test program's command line, loaded once, with the fake
// host table stored into its ImportTable and module_init called.
LoadedModule& module_under_test();
const std::string& module_path();
// Whether the program was told to load the module away from its preferred base.
bool loaded_away_from_home();
