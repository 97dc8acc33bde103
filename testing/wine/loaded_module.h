#pragma once

// Loads a built module for real (under Wine here) and reaches its two exported
// records the way a host does: Linkage for the gauges, ImportTable for the place
// where the host's table goes.

#include <string>
#include <vector>

#include "gauge_header.h"
#include "layout_checks.h"
#include "panels.h"

struct LoadedModule {
    void* handle = nullptr;  // the module instance, also its resource handle
    LINKAGE_VIEW* linkage = nullptr;
    GAUGESIMPORT* import_table = nullptr;

    // The module's gauge header named `name`, or null.
    GAUGEHDR* gauge(const char* name) const;
    // The gauge table, in order, without its null end.
    std::vector<GAUGEHDR*> gauges() const;
};

// The module named on the test program's command line, loaded once, with the fake
// host table stored into its ImportTable and module_init called.
LoadedModule& module_under_test();
const std::string& module_path();
