/*
 * Compares a gauge's header, its background image, the twelve texts hanging from it and its mouse
 * list, field by field, with fixed values and the TEXT_ELEMENTS table. Everything is reached
 * through pointers from the gauge header or the list passed in, so no symbol of the gauge's own
 * sources is needed. The records check expects every text pointer to be null, so it must run while
 * no text buffer is attached.
 */
#pragma once

// Checks of the records of "talvik" as a host reads them, shared by the native
// tests and the tests of the built module under Wine.

#include <cstring>

#include <gtest/gtest.h>

#include "gauge_header.h"
#include "gauge_header_checks.h"
#include "talvik_cases.h"

// Text element n (1 to 12) of the gauge, in drawing order.
inline ELEMENT_STRING* talvik_text(GAUGEHDR* g, int n) {
    // Drawing order counts from 1 and the child array from 0, so n = 12 reads next_element[11].
    // Nothing is checked here: the root element and its child list must exist.
    return as_string(g->elements_list[0]->next_element[n - 1]);
}

// The fatal assertions guard pointers that later lines follow. They leave only this function, so a
// caller carries on after a failure.
inline void expect_talvik_records(GAUGEHDR* g) {
    ASSERT_NE(g, nullptr);
    expect_version_610_header(g, "talvik", 370u);

    ASSERT_NE(g->elements_list[0], nullptr);
    // A null pointer ends the list, so the background is the gauge's only root element.
    EXPECT_EQ(g->elements_list[1], nullptr);
    ELEMENT_HEADER* background = g->elements_list[0];
    EXPECT_EQ(background->element_type, ELEMENT_TYPE_STATIC_IMAGE);
    EXPECT_EQ(background->resource_id, 1000);
    EXPECT_EQ(background->position.x, 0);
    EXPECT_EQ(background->position.y, 0);
    EXPECT_EQ(background->ofs.x, 0);
    EXPECT_EQ(background->ofs.y, 0);
    EXPECT_EQ(background->image_flags, 0x4003u);
    EXPECT_EQ(background->failure_systems, nullptr);
    EXPECT_EQ(background->aircraft_special_instrumentation, 0u);
    EXPECT_EQ(background->reserved, 0u);
    EXPECT_EQ(background->gauge_header, g);
    EXPECT_EQ(as_static_image(background)->image_data, nullptr);
    ASSERT_NE(background->next_element, nullptr);
    // All twelve children are proved present before talvik_text() follows any of them; the null
    // after them shows there is no thirteenth.
    for (int i = 0; i < 12; ++i) ASSERT_NE(background->next_element[i], nullptr) << "child " << i;
    EXPECT_EQ(background->next_element[12], nullptr);

    // One failure list, shared by all twelve texts.
    const FAILURE_RECORD* failures = talvik_text(g, 1)->header.failure_systems;
    // Fatal, because the next lines read three records through this pointer: two filled ones, then
    // one of zeros.
    ASSERT_NE(failures, nullptr);
    EXPECT_EQ(failures[0].key, 2u);
    EXPECT_EQ(failures[0].action, 3u);
    EXPECT_EQ(failures[0].reserved, 0u);
    EXPECT_EQ(failures[1].key, 1u);
    EXPECT_EQ(failures[1].action, 3u);
    EXPECT_EQ(failures[1].reserved, 0u);
    EXPECT_EQ(failures[2].key, 0u);
    EXPECT_EQ(failures[2].action, 0u);
    EXPECT_EQ(failures[2].reserved, 0u);

    for (int n = 1; n <= 12; ++n) {
        const TextElementRecord& want = TEXT_ELEMENTS[n - 1];
        SCOPED_TRACE(want.what);
        const ELEMENT_STRING* s = talvik_text(g, n);
        EXPECT_EQ(s->header.element_type, ELEMENT_TYPE_STRING);
        EXPECT_EQ(s->header.resource_id, -1);
        EXPECT_EQ(s->header.position.x, want.x);
        EXPECT_EQ(s->header.position.y, want.y);
        EXPECT_EQ(s->header.previous_position.x, 0);
        EXPECT_EQ(s->header.previous_position.y, 0);
        EXPECT_EQ(s->header.ofs.x, 0);
        EXPECT_EQ(s->header.ofs.y, 0);
        EXPECT_EQ(s->header.gauge_header, g);
        EXPECT_EQ(s->header.previous_element, nullptr);
        EXPECT_EQ(s->header.next_element, nullptr);
        // Compares addresses, not contents: an equal copy of the list would fail.
        EXPECT_EQ(s->header.failure_systems, failures);
        EXPECT_EQ(s->header.image_flags, 6u);
        EXPECT_EQ(s->header.aircraft_special_instrumentation, 0u);
        EXPECT_EQ(s->header.reserved, 0u);
        // All three slots are compared, including the unused ones, which must be 0. The selected
        // speed fills two, 116 and 118; the SEL and V/S labels fill none.
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(s->source_var[v].id, want.source_ids[v]) << "source_var " << v;
        }
        EXPECT_NE(s->value_callback, nullptr);
        EXPECT_EQ(s->element_callback, nullptr);
        EXPECT_EQ(s->text, nullptr);
        EXPECT_EQ(s->box_width, want.box_width);
        EXPECT_EQ(s->box_height, want.box_height);
        EXPECT_EQ(s->fg_color, want.fg_color);
        EXPECT_EQ(s->bg_color, 0u);
        EXPECT_EQ(s->hilite_color, want.hilite_color);
        char font[32] = "ms serif";  // zero-filled to its end
        // Compares all 32 bytes, so stray bytes after the name's terminator fail too, which a
        // string comparison would miss.
        EXPECT_EQ(std::memcmp(s->font_name, font, sizeof font), 0);
        EXPECT_EQ(s->font_weight, 400);
        EXPECT_EQ(s->font_charset, 1u);
        EXPECT_EQ(s->text_flags, 0x25u);
        // The count leaves out the terminating zero; the text checks supply buffers of max_chars +
        // 1 bytes.
        EXPECT_EQ(s->max_chars, want.max_chars);
    }

    // Each text has a callback of its own.
    for (int n = 1; n <= 12; ++n) {
        // Starting m at n + 1 compares each of the 66 pairs once. Each callback writes to one
        // fixed element, so two texts sharing one would leave a text unwritten.
        for (int m = n + 1; m <= 12; ++m) {
            EXPECT_NE(talvik_text(g, n)->value_callback, talvik_text(g, m)->value_callback)
                << "elements " << n << " and " << m;
        }
    }
}

// Three records: the whole gauge as parent, its end, the end of the list.
inline void expect_talvik_mouse_list(const MOUSERECT* list) {
    // The order is part of the check, and the loop reads three records without testing the
    // pointer, so the caller must pass a list at least that long.
    const uint32_t types[] = {MOUSE_RECT_PARENT, MOUSE_RECT_END_PARENT, MOUSE_RECT_EOL};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        EXPECT_EQ(list[i].rect_type, types[i]);
        EXPECT_EQ(list[i].relative_box.x, 0);
        EXPECT_EQ(list[i].relative_box.y, 0);
        EXPECT_EQ(list[i].relative_box.width, 0);
        EXPECT_EQ(list[i].relative_box.height, 0);
        EXPECT_EQ(list[i].cursor, -1);
        EXPECT_EQ(list[i].help_id, 0u);
        EXPECT_EQ(list[i].mouse_flags, 0u);
        EXPECT_EQ(list[i].event_id, 0u);
        EXPECT_EQ(list[i].mouse_function, nullptr);
        EXPECT_EQ(list[i].api_data, nullptr);
    }
}
