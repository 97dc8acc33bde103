#pragma once

// The two records every module exports. ImportTable is the same in every module
// (frame/import_table.cpp); each module defines its own Linkage.

#include "gauge_header.h"
#include "layout_checks.h"
#include "panels.h"

extern "C" GAUGESIMPORT ImportTable;

// The host's table, as the host stored it into ImportTable.
inline PANELS* panels() { return static_cast<PANELS*>(ImportTable.panels.import_ptr); }

// module_init and module_deinit of every module: nothing to do, since the records
// are complete at load and no module keeps anything that needs releasing.
void GAUGE_CALL module_init_empty();
void GAUGE_CALL module_deinit_empty();

template <std::size_t GaugeCount>
constexpr GAUGESLINKAGE<GaugeCount> make_linkage(GAUGEHDR* const (&gauges)[GaugeCount]) {
    GAUGESLINKAGE<GaugeCount> linkage{LINKAGE_MODULE_ID, module_init_empty, module_deinit_empty,
                                      0, 0, 0, {}};
    for (std::size_t i = 0; i < GaugeCount; ++i) linkage.gauge_table[i] = gauges[i];
    linkage.gauge_table[GaugeCount] = nullptr;
    return linkage;
}
