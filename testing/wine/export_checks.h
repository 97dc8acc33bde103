#pragma once

// What every module's two exported records hold as the host first reads them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loaded_module.h"

// Linkage: module id 0x13, both hooks, zero flags, priority and version, and the
// gauge table naming exactly `gauge_names` in order before its null end.
// ImportTable: the one entry 0x0F, then the end entry.
inline void expect_standard_exports(const LoadedModule& m,
                                    const std::vector<std::string>& gauge_names) {
    EXPECT_EQ(m.linkage->module_id, 0x13u);
    EXPECT_NE(m.linkage->module_init, nullptr);
    EXPECT_NE(m.linkage->module_deinit, nullptr);
    EXPECT_EQ(m.linkage->module_flags, 0u);
    EXPECT_EQ(m.linkage->module_priority, 0u);
    EXPECT_EQ(m.linkage->module_version, 0u);
    const std::vector<GAUGEHDR*> gauges = m.gauges();
    ASSERT_EQ(gauges.size(), gauge_names.size());
    for (size_t i = 0; i < gauges.size(); ++i) {
        EXPECT_EQ(gauges[i]->gauge_name, gauge_names[i]) << "gauge " << i;
    }
    EXPECT_EQ(m.import_table->panels.import_id, 0x0Fu);
    EXPECT_EQ(m.import_table->end.import_id, 0u);
    EXPECT_EQ(m.import_table->end.import_ptr, nullptr);
}
