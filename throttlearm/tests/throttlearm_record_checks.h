/*
 * Follows the pointers from the gauge header to the background and on to its one child icon,
 * comparing fields with literal values; the mouse list is compared separately, record by record.
 * Callers pass in the header or list however they obtained it, so nothing here refers to a global
 * of the gauge. ASSERT lines stop the walk before a null pointer they test would be followed,
 * while EXPECT lines let the remaining fields still be reported.
 */
#pragma once

// Checks of the records of "throttlearm" as a host reads them, shared by the
// native tests and the tests of the built module under Wine.

#include <gtest/gtest.h>

#include "gauge_header.h"
#include "gauge_header_checks.h"
#include "throttlearm_cases.h"

// A fatal ASSERT returns from this function only, so the calling test carries on with its next
// statement.
inline void expect_throttlearm_records(GAUGEHDR* g) {
    ASSERT_NE(g, nullptr);
    expect_version_610_header(g, "throttlearm", 57u);

    // The element list has no count: entry 0 must be the background and entry 1 the null that ends
    // it, so an extra top-level element fails here.
    ASSERT_NE(g->elements_list[0], nullptr);
    EXPECT_EQ(g->elements_list[1], nullptr);
    ELEMENT_HEADER* background = g->elements_list[0];
    EXPECT_EQ(background->element_type, ELEMENT_TYPE_STATIC_IMAGE);
    EXPECT_EQ(background->resource_id, 100);
    EXPECT_EQ(background->image_flags, 0x1u);
    EXPECT_EQ(as_static_image(background)->image_data, nullptr);
    // Failure list G: one entry, then the end.
    ASSERT_NE(background->failure_systems, nullptr);
    EXPECT_EQ(background->failure_systems[0].key, 1u);
    EXPECT_EQ(background->failure_systems[0].action, 2u);
    EXPECT_EQ(background->failure_systems[0].reserved, 0u);
    EXPECT_EQ(background->failure_systems[1].key, 0u);
    EXPECT_EQ(background->failure_systems[1].action, 0u);
    EXPECT_EQ(background->failure_systems[1].reserved, 0u);
    // next_element points to a null-terminated array, so both the array and its first entry are
    // tested before the icon is read through them.
    ASSERT_NE(background->next_element, nullptr);
    ASSERT_NE(background->next_element[0], nullptr);
    EXPECT_EQ(background->next_element[1], nullptr);

    ELEMENT_ICON* icon = as_icon(background->next_element[0]);
    EXPECT_EQ(icon->header.element_type, ELEMENT_TYPE_ICON);
    EXPECT_EQ(icon->header.resource_id, 200);
    EXPECT_EQ(icon->header.image_flags, 0x7u);
    EXPECT_EQ(icon->header.failure_systems, nullptr);
    EXPECT_EQ(icon->header.next_element, nullptr);
    EXPECT_EQ(icon->source_var.id, ARM_STATE_VARIABLE);
    // Holds for a record that has only its id filled in; the pointer and type are still zero.
    EXPECT_EQ(icon->source_var.var_ptr, nullptr);
    EXPECT_EQ(icon->source_var.var_type, 0u);
    EXPECT_EQ(icon->picture_count, 1u);
    // Only presence is tested, because the callback's address depends on which build supplied the
    // record.
    EXPECT_NE(icon->value_callback, nullptr);
    EXPECT_EQ(icon->element_callback, nullptr);

    // The trace prints 100 or 200, which tells the background's failures from the icon's.
    for (ELEMENT_HEADER* e : {background, &icon->header}) {
        SCOPED_TRACE(e->resource_id);
        EXPECT_EQ(e->gauge_header, g);
        EXPECT_EQ(e->position.x, 0);
        EXPECT_EQ(e->position.y, 0);
        EXPECT_EQ(e->ofs.x, 0);
        EXPECT_EQ(e->ofs.y, 0);
        EXPECT_EQ(e->previous_position.x, 0);
        EXPECT_EQ(e->previous_position.y, 0);
        EXPECT_EQ(e->previous_element, nullptr);
        EXPECT_EQ(e->aircraft_special_instrumentation, 0u);
        EXPECT_EQ(e->reserved, 0u);
    }
}

// Parent with the gauge's help text, the one push area, end of parent, end of list.
inline void expect_throttlearm_mouse_list(const MOUSERECT* list) {
    struct Expected {
        uint32_t rect_type;
        MOUSE_BOX box;
        int32_t cursor;
        uint32_t help_id;
        uint32_t mouse_flags;
        uint32_t event_id;
    };
    const Expected expected[] = {
        {MOUSE_RECT_PARENT, {0, 0, 0, 0}, -1, 0xa439, 0, 0},
        {MOUSE_RECT_CHILD, {1, 1, 26, 23}, 5, 0, 0x20000000, ARM_KEY_EVENT},
        {MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, -1, 0, 0, 0},
        {MOUSE_RECT_EOL, {0, 0, 0, 0}, -1, 0, 0, 0},
    };
    // The list carries no length, so four records must be present, the last one marking the end.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const MOUSERECT& r = list[i];
        const Expected& e = expected[i];
        EXPECT_EQ(r.rect_type, e.rect_type);
        EXPECT_EQ(r.relative_box.x, e.box.x);
        EXPECT_EQ(r.relative_box.y, e.box.y);
        EXPECT_EQ(r.relative_box.width, e.box.width);
        EXPECT_EQ(r.relative_box.height, e.box.height);
        EXPECT_EQ(r.cursor, e.cursor);
        EXPECT_EQ(r.help_id, e.help_id);
        EXPECT_EQ(r.mouse_flags, e.mouse_flags);
        EXPECT_EQ(r.event_id, e.event_id);
        EXPECT_EQ(r.mouse_function, nullptr);
        EXPECT_EQ(r.api_data, nullptr);
    }
}
