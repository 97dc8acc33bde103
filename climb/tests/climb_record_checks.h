/*
 * Follows a gauge's records from the header through background, needle and flag, and compares them
 * with fixed values; a second check does the same for the mouse list. Both take plain pointers, so
 * the caller decides which build's records are read. Positions and ids are written out as numbers,
 * and the scale comes from the tests' own table, so a slip in the gauge's shared geometry shows up
 * as a failure.
 */
#pragma once

// Checks of the records of "ZEL CLIMB" as a host reads them, shared by the native
// tests and the tests of the built module under Wine.

#include <cstring>

#include <gtest/gtest.h>

#include "climb_cases.h"
#include "gauge_header.h"
#include "gauge_header_checks.h"

// A failed ASSERT returns from this function at once, which keeps the walk from following a null
// child list or element. It ends only this function, so the calling test goes on with its next
// statement.
inline void expect_climb_records(GAUGEHDR* g) {
    ASSERT_NE(g, nullptr);
    expect_version_610_header(g, "ZEL CLIMB", 145u);

    ASSERT_NE(g->elements_list[0], nullptr);
    // Exactly one root element: the entry after it must be the end of the list. The child lists
    // below are checked the same way.
    EXPECT_EQ(g->elements_list[1], nullptr);
    ELEMENT_HEADER* background = g->elements_list[0];
    EXPECT_EQ(background->element_type, ELEMENT_TYPE_STATIC_IMAGE);
    EXPECT_EQ(background->resource_id, 4096);
    EXPECT_EQ(background->image_flags, 0x7u);
    EXPECT_EQ(background->gauge_header, g);
    ASSERT_NE(background->failure_systems, nullptr);  // a list holding only its end
    EXPECT_EQ(background->failure_systems[0].key, 0u);
    EXPECT_EQ(background->failure_systems[0].action, 0u);
    ASSERT_NE(background->next_element, nullptr);
    ASSERT_NE(background->next_element[0], nullptr);
    EXPECT_EQ(background->next_element[1], nullptr);

    ELEMENT_NEEDLE* needle = as_needle(background->next_element[0]);
    EXPECT_EQ(needle->header.element_type, ELEMENT_TYPE_NEEDLE);
    EXPECT_EQ(needle->header.resource_id, 4352);
    EXPECT_EQ(needle->header.position.x, 72);
    EXPECT_EQ(needle->header.position.y, 72);
    EXPECT_EQ(needle->header.ofs.x, 6);
    EXPECT_EQ(needle->header.ofs.y, 6);
    EXPECT_EQ(needle->header.image_flags, 0x7u);
    EXPECT_EQ(needle->header.failure_systems, nullptr);
    EXPECT_EQ(needle->header.gauge_header, g);
    EXPECT_EQ(needle->source_var.id, 65u);
    EXPECT_NE(needle->value_callback, nullptr);
    EXPECT_EQ(needle->element_callback, nullptr);
    EXPECT_EQ(needle->aux_point.x, 100);
    EXPECT_EQ(needle->aux_point.y, 11);
    EXPECT_EQ(needle->rate_limit, 0);
    // Has to be fatal, since the loop below reads 27 entries.
    ASSERT_EQ(needle->scale_size, 27u);
    // The angles are left out of the comparison because they are the host's to fill in.
    for (uint32_t i = 0; i < 27; ++i) {
        EXPECT_EQ(needle->scale[i].pt.x, CLIMB_SCALE[i].x) << "entry " << i;
        EXPECT_EQ(needle->scale[i].pt.y, CLIMB_SCALE[i].y) << "entry " << i;
        EXPECT_EQ(needle->scale[i].value, CLIMB_SCALE[i].value) << "entry " << i;
    }
    ASSERT_NE(needle->header.next_element, nullptr);
    ASSERT_NE(needle->header.next_element[0], nullptr);
    EXPECT_EQ(needle->header.next_element[1], nullptr);

    // The flag is reached through the needle's child list, not the background's.
    ELEMENT_ICON* flag = as_icon(needle->header.next_element[0]);
    EXPECT_EQ(flag->header.element_type, ELEMENT_TYPE_ICON);
    EXPECT_EQ(flag->header.resource_id, 4608);
    EXPECT_EQ(flag->header.position.x, 93);
    EXPECT_EQ(flag->header.position.y, 67);
    EXPECT_EQ(flag->header.image_flags, 0x4u);
    EXPECT_EQ(flag->header.failure_systems, nullptr);
    EXPECT_EQ(flag->header.next_element, nullptr);
    EXPECT_EQ(flag->header.gauge_header, g);
    EXPECT_EQ(flag->source_var.id, 0u);
    EXPECT_EQ(flag->picture_count, 2u);
    EXPECT_NE(flag->value_callback, nullptr);
    EXPECT_EQ(flag->element_callback, nullptr);

    for (ELEMENT_HEADER* e : {background, &needle->header, &flag->header}) {
        EXPECT_EQ(e->aircraft_special_instrumentation, 0u);
        EXPECT_EQ(e->reserved, 0u);
    }
}

// The list of a gauge that takes no clicks and shows no help text.
inline void expect_climb_mouse_list(const MOUSERECT* list) {
    // One parent opened, closed, and the end of the list. Three records are read without a length
    // check, so the list passed in must hold at least that many.
    const uint32_t types[] = {MOUSE_RECT_PARENT, MOUSE_RECT_END_PARENT, MOUSE_RECT_EOL};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].rect_type, types[i]) << "record " << i;
        EXPECT_EQ(list[i].relative_box.x, 0);
        EXPECT_EQ(list[i].relative_box.width, 0);
        EXPECT_EQ(list[i].cursor, -1);
        EXPECT_EQ(list[i].help_id, 0u);
        EXPECT_EQ(list[i].mouse_flags, 0u);
        EXPECT_EQ(list[i].event_id, 0u);
        EXPECT_EQ(list[i].mouse_function, nullptr);
    }
}
