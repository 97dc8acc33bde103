#pragma once

// The header fields every version-610 gauge fills alike, checked as a host reads
// them: the version, name and width, no mouse list in the header, and all seven
// routines set.

#include <cstdint>

#include <gtest/gtest.h>

#include "gauge_header.h"
#include "layout_checks.h"

inline void expect_version_610_header(const GAUGEHDR* g, const char* name, uint32_t size_x_mm) {
    EXPECT_EQ(g->version, 610u);
    EXPECT_STREQ(g->gauge_name, name);
    EXPECT_EQ(g->size_x_mm, size_x_mm);
    EXPECT_EQ(g->reserved, 0u);
    EXPECT_EQ(g->mouse_rect, nullptr);
    for (GaugeRoutine routine : {g->query_routine, g->initialize_routine, g->update_routine,
                                 g->draw_routine, g->kill_routine}) {
        EXPECT_NE(routine, nullptr);
    }
    EXPECT_NE(g->install_routine, nullptr);
    EXPECT_NE(g->generate_routine, nullptr);
}
