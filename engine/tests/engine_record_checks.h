/*
 * Compares a gauge's records with the tables of engine_cases, then runs the gauge through the fake
 * host and compares what it shows. Both halves reach the elements through elements_of, which
 * follows fixed positions in the tree without testing them. expect_gauge_records proves the tree's
 * shape before it makes that call; the other checks take the shape for granted, so a gauge should
 * pass the record check first. The record check also expects fields such as the readout's text
 * pointer to be null still, while one_update reads its values between install and kill.
 */
#pragma once

// Checks of the engine gauges as a host reads and drives them, shared by the
// native tests and the tests of the built module under Wine.

#include <cmath>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_cases.h"
#include "fake_panels.h"
#include "lifecycle_checks.h"
#include "gauge_header.h"

namespace engine_checks {

using namespace engine_cases;

// The number of entries of a null-terminated element list.
inline size_t list_length(ELEMENT_HEADER* const* list) {
    // A null list counts as zero entries, the same as a list holding only its terminator.
    size_t n = 0;
    while (list != nullptr && list[n] != nullptr) ++n;
    return n;
}

// A gauge's elements, found where its kind's tree puts them.
struct GaugeElements {
    // A pointer left null means the kind has no such part, and callers test for that. The pointers
    // lead into the gauge's own records and own nothing.
    ELEMENT_STATIC_IMAGE* background = nullptr;
    ELEMENT_NEEDLE* needle = nullptr;         // the oil gauge's temperature needle
    ELEMENT_NEEDLE* second_needle = nullptr;  // the oil gauge's pressure needle
    ELEMENT_STRING* readout = nullptr;
    ELEMENT_ICON* cover = nullptr;
};

// Child 0 is the needle in every kind. Child 1 is the second needle for oil and the readout for
// the others, except the fuel temperature gauge, which has no child 1. No list length is tested
// here, so the caller must know that the tree fits the kind.
inline GaugeElements elements_of(GAUGEHDR* g, Kind kind) {
    GaugeElements e;
    e.background = as_static_image(g->elements_list[0]);
    ELEMENT_HEADER* const* children = e.background->header.next_element;
    e.needle = as_needle(children[0]);
    if (kind == Kind::oil) {
        e.second_needle = as_needle(children[1]);
        // The oil cover hangs below the needles, not beside them. Both needles name the same child
        // list, so the first one is enough to find it.
        e.cover = as_icon(e.needle->header.next_element[0]);
    } else if (kind != Kind::ft) {
        e.readout = as_string(children[1]);
        if (kind == Kind::ff) e.cover = as_icon(e.readout->header.next_element[0]);
    }
    return e;
}

// NaN matches NaN here, which == alone would refuse. Everything else must be equal exactly, with
// no tolerance, though 0.0 and -0.0 count as equal.
inline bool same_double(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Applied to each element of the tree, children included: previous_element is null even below the
// root, so the links lead only downward, and gauge_header must name the gauge under test and not
// its twin.
inline void expect_common_header_words(const ELEMENT_HEADER* e, GAUGEHDR* g) {
    EXPECT_EQ(e->gauge_header, g);
    EXPECT_EQ(e->previous_element, nullptr);
    EXPECT_EQ(e->previous_position.x, 0);
    EXPECT_EQ(e->previous_position.y, 0);
    EXPECT_EQ(e->aircraft_special_instrumentation, 0u);
    EXPECT_EQ(e->reserved, 0u);
}

// Only the action of key 20 differs between elements: needles pass 2 and readouts 3. A failed
// ASSERT leaves just this helper, and the caller goes on with its remaining checks.
inline void expect_failures(const FAILURE_RECORD* list, uint32_t action_for_20) {
    ASSERT_NE(list, nullptr);
    const FAILURE_RECORD expected[] = {{20, action_for_20, 0}, {2, 2, 0}, {0, 0, 0}};
    // The third round checks the all-zero entry that closes the list.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].key, expected[i].key) << "failure entry " << i;
        EXPECT_EQ(list[i].action, expected[i].action) << "failure entry " << i;
        EXPECT_EQ(list[i].reserved, 0u) << "failure entry " << i;
    }
}

// The variable is passed apart from the shape because engine 1 and engine 2 share one Needle, and
// because the oil gauge calls this twice, once for each of its variables.
inline void expect_needle(const ELEMENT_NEEDLE* n, GAUGEHDR* g, const Needle& want,
                          uint32_t variable) {
    SCOPED_TRACE("needle on bitmap " + std::to_string(want.bitmap));
    expect_common_header_words(&n->header, g);
    EXPECT_EQ(n->header.element_type, ELEMENT_TYPE_NEEDLE);
    EXPECT_EQ(n->header.resource_id, want.bitmap);
    EXPECT_EQ(n->header.position.x, want.x);
    EXPECT_EQ(n->header.position.y, want.y);
    EXPECT_EQ(n->header.ofs.x, want.ofs_x);
    EXPECT_EQ(n->header.ofs.y, want.ofs_y);
    EXPECT_EQ(n->header.image_flags, 0x7u);
    expect_failures(n->header.failure_systems, 2);
    EXPECT_EQ(n->source_var.id, variable);
    EXPECT_EQ(n->source_var.var_ptr, nullptr);
    EXPECT_EQ(n->source_var.var_type, 0u);
    EXPECT_EQ(n->value_callback, nullptr);
    // Only the callback's presence is checked here. What it computes shows in one_update.
    EXPECT_NE(n->element_callback, nullptr);
    EXPECT_EQ(n->aux_point.x, 0);
    EXPECT_EQ(n->aux_point.y, 0);
    EXPECT_EQ(n->rate_limit, want.rate_limit);
    // This has to be an ASSERT: the loop below indexes the gauge's table by the expected length
    // and would run past the end of a shorter one.
    ASSERT_EQ(n->scale_size, want.scale.size());
    for (size_t i = 0; i < want.scale.size(); ++i) {
        EXPECT_EQ(n->scale[i].pt.x, want.scale[i].x) << "scale entry " << i;
        EXPECT_EQ(n->scale[i].pt.y, want.scale[i].y) << "scale entry " << i;
        EXPECT_EQ(n->scale[i].value, want.scale[i].value) << "scale entry " << i;
        EXPECT_EQ(n->scale[i].degrees, 0.0) << "scale entry " << i;
    }
}

// Place, box, colors and font are the same for every readout; only the width in characters and the
// variable change with the gauge.
inline void expect_readout(const ELEMENT_STRING* s, GAUGEHDR* g, uint32_t max_chars,
                           uint32_t variable) {
    SCOPED_TRACE("readout");
    expect_common_header_words(&s->header, g);
    EXPECT_EQ(s->header.element_type, ELEMENT_TYPE_STRING);
    EXPECT_EQ(s->header.resource_id, -1);
    EXPECT_EQ(s->header.position.x, 84);
    EXPECT_EQ(s->header.position.y, 179);
    EXPECT_EQ(s->header.ofs.x, 0);
    EXPECT_EQ(s->header.ofs.y, 0);
    EXPECT_EQ(s->header.image_flags, 0x6u);
    expect_failures(s->header.failure_systems, 3);
    EXPECT_EQ(s->source_var[0].id, variable);
    EXPECT_EQ(s->source_var[1].id, 0u);
    EXPECT_EQ(s->source_var[2].id, 0u);
    EXPECT_EQ(s->value_callback, nullptr);
    EXPECT_NE(s->element_callback, nullptr);
    EXPECT_EQ(s->text, nullptr);
    EXPECT_EQ(s->box_width, 80u);
    EXPECT_EQ(s->box_height, 27u);
    // Red sits in the lowest byte: 0xF6 is 246, 0x92 is 146 and 0x04 is 4.
    EXPECT_EQ(s->fg_color, 0x000492F6u);  // RGB (246, 146, 4)
    EXPECT_EQ(s->bg_color, 0u);
    EXPECT_EQ(s->hilite_color, 0x005C5C5Cu);  // RGB (92, 92, 92)
    char font[32] = "MS Serif";           // zero-filled to the end
    // Comparing all 32 bytes also catches stray bytes after the name's terminator, which a string
    // comparison would pass over.
    EXPECT_EQ(std::memcmp(s->font_name, font, sizeof font), 0);
    EXPECT_EQ(s->font_weight, 400);
    EXPECT_EQ(s->font_charset, 1u);
    EXPECT_EQ(s->text_flags, 0x225u);
    EXPECT_EQ(s->max_chars, max_chars);
}

inline void expect_cover(const ELEMENT_ICON* i, GAUGEHDR* g, const KindShape& shape) {
    SCOPED_TRACE("cover icon");
    expect_common_header_words(&i->header, g);
    EXPECT_EQ(i->header.element_type, ELEMENT_TYPE_ICON);
    EXPECT_EQ(i->header.resource_id, shape.cover_bitmap);
    EXPECT_EQ(i->header.position.x, shape.cover_x);
    EXPECT_EQ(i->header.position.y, shape.cover_y);
    EXPECT_EQ(i->header.image_flags, 0x7u);
    EXPECT_EQ(i->header.failure_systems, nullptr);
    EXPECT_EQ(i->header.next_element, nullptr);
    // The cover is bound to no variable, in keeping with a callback that picks the same picture
    // whatever value is held.
    EXPECT_EQ(i->source_var.id, 0u);
    EXPECT_EQ(i->value_callback, nullptr);
    EXPECT_NE(i->element_callback, nullptr);
    EXPECT_EQ(i->picture_count, 1u);
}

inline void expect_mouse_list(const MOUSERECT* list, std::span<const MouseRecord> want) {
    ASSERT_NE(list, nullptr);
    // The list carries no length, so the expected records set the bound. They include the closing
    // record of type 0, which means a list that goes on too long fails at that record.
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("mouse record " + std::to_string(i));
        EXPECT_EQ(list[i].rect_type, want[i].rect_type);
        EXPECT_EQ(list[i].relative_box.x, want[i].x);
        EXPECT_EQ(list[i].relative_box.y, want[i].y);
        EXPECT_EQ(list[i].relative_box.width, want[i].width);
        EXPECT_EQ(list[i].relative_box.height, want[i].height);
        EXPECT_EQ(list[i].help_id, want[i].help_id);
        EXPECT_EQ(list[i].cursor, -1);
        EXPECT_EQ(list[i].mouse_flags, 0u);
        EXPECT_EQ(list[i].event_id, 0u);
        EXPECT_EQ(list[i].mouse_function, nullptr);
        EXPECT_EQ(list[i].api_data, nullptr);
    }
}

// Everything the host reads of one gauge, from its header down.
inline void expect_gauge_records(GAUGEHDR* g, const Gauge& c) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(g, nullptr);
    const KindShape& shape = shape_of(c.kind);
    EXPECT_EQ(g->version, 700u);
    EXPECT_STREQ(g->gauge_name, c.name);
    EXPECT_EQ(g->reserved, 0u);
    EXPECT_EQ(g->size_x_mm, 100u);
    EXPECT_EQ(g->host_data, nullptr);
    for (uint32_t word : g->host_reserved) EXPECT_EQ(word, 0u);
    for (uint32_t word : g->host_reserved_after) EXPECT_EQ(word, 0u);
    EXPECT_NE(g->query_routine, nullptr);
    EXPECT_NE(g->install_routine, nullptr);
    EXPECT_NE(g->initialize_routine, nullptr);
    EXPECT_NE(g->update_routine, nullptr);
    EXPECT_NE(g->generate_routine, nullptr);
    EXPECT_NE(g->draw_routine, nullptr);
    EXPECT_NE(g->kill_routine, nullptr);
    expect_mouse_list(g->mouse_rect, shape.mouse);

    // ASSERT is used where later lines index a list or follow a pointer, so a wrong tree ends the
    // check here and is not read through.
    ASSERT_EQ(list_length(g->elements_list), 1u);
    const ELEMENT_HEADER* background = g->elements_list[0];
    expect_common_header_words(background, g);
    EXPECT_EQ(background->element_type, ELEMENT_TYPE_STATIC_IMAGE);
    EXPECT_EQ(background->resource_id, shape.background);
    EXPECT_EQ(background->position.x, 0);
    EXPECT_EQ(background->position.y, 0);
    EXPECT_EQ(background->image_flags, 0x17u);
    EXPECT_EQ(background->failure_systems, nullptr);
    EXPECT_EQ(as_static_image(g->elements_list[0])->image_data, nullptr);

    // The tree's shape, before anything is read through it.
    ELEMENT_HEADER* const* children = background->next_element;
    // Lengths that elements_of relies on are asserted: two children for a readout or oil gauge,
    // one for fuel temperature, and one grandchild where a cover hangs. Leaves must have a null
    // child list, not an empty one.
    switch (c.kind) {
        case Kind::itt:
        case Kind::trq:
        case Kind::rpm:
        case Kind::ff:
            ASSERT_EQ(list_length(children), 2u);
            EXPECT_EQ(children[0]->next_element, nullptr);
            if (c.kind == Kind::ff) {
                ASSERT_EQ(list_length(children[1]->next_element), 1u);
            } else {
                EXPECT_EQ(children[1]->next_element, nullptr);
            }
            break;
        case Kind::oil:
            ASSERT_EQ(list_length(children), 2u);
            ASSERT_EQ(list_length(children[0]->next_element), 1u);
            // One child list, named by both needles.
            EXPECT_EQ(children[0]->next_element, children[1]->next_element);
            break;
        case Kind::ft:
            ASSERT_EQ(list_length(children), 1u);
            EXPECT_EQ(children[0]->next_element, nullptr);
            break;
    }

    const GaugeElements e = elements_of(g, c.kind);
    expect_needle(e.needle, g, shape.needle, c.variable);
    if (c.kind == Kind::oil) {
        expect_needle(e.second_needle, g, shape.second_needle, c.pressure_variable);
        // The two needles share one failure list.
        EXPECT_EQ(e.needle->header.failure_systems, e.second_needle->header.failure_systems);
    }
    if (shape.readout_max_chars != 0) {
        expect_readout(e.readout, g, shape.readout_max_chars, c.variable);
        // The lists cannot be one and the same, since key 20 carries action 3 for the readout and
        // 2 for the needle.
        EXPECT_NE(e.readout->header.failure_systems, e.needle->header.failure_systems);
    }
    if (shape.cover_bitmap != 0) expect_cover(e.cover, g, shape);
}

// Every record a host writes into belongs to one gauge only: the engine 1 and
// engine 2 gauges of a kind are separate copies.
inline void expect_no_records_shared_between_gauges(std::span<GAUGEHDR* const> gauges,
                                                    std::span<const Gauge> cases) {
    std::set<const void*> seen;
    // insert reports false when the address is already in the set, which spans all the gauges.
    // Null is skipped because many gauges lack a part, and those nulls would otherwise count as
    // shared.
    auto claim = [&](const void* record, const char* what, const char* gauge) {
        if (record == nullptr) return;
        EXPECT_TRUE(seen.insert(record).second) << gauge << ": its " << what
                                                << " is another gauge's too";
    };
    // The two spans run in parallel: cases must be in the same order as gauges and at least as
    // long, or elements_of would walk a tree by the wrong kind.
    for (size_t i = 0; i < gauges.size(); ++i) {
        GAUGEHDR* g = gauges[i];
        const GaugeElements e = elements_of(g, cases[i].kind);
        claim(g->elements_list, "root list", g->gauge_name);
        claim(g->mouse_rect, "mouse list", g->gauge_name);
        claim(e.background, "background", g->gauge_name);
        claim(e.background->header.next_element, "background's child list", g->gauge_name);
        for (ELEMENT_NEEDLE* n : {e.needle, e.second_needle}) {
            if (n == nullptr) continue;
            claim(n, "needle", g->gauge_name);
            claim(n->scale, "scale table", g->gauge_name);
        }
        // Claimed through the first needle only. The oil gauge's two needles share their failure
        // list and child list by design, so claiming them for the second needle as well would
        // report a false clash.
        claim(e.needle->header.failure_systems, "needle failure list", g->gauge_name);
        claim(e.needle->header.next_element, "needle child list", g->gauge_name);
        if (e.readout != nullptr) {
            claim(e.readout, "readout", g->gauge_name);
            claim(e.readout->header.failure_systems, "readout failure list", g->gauge_name);
            claim(e.readout->header.next_element, "readout child list", g->gauge_name);
        }
        claim(e.cover, "cover", g->gauge_name);
    }
}

// Each header's routines hand the host that gauge's own root, stage by stage,
// and leave its mouse list to the host alone.
inline void expect_routines_act_on_own_root(GAUGEHDR* g) {
    SCOPED_TRACE(g->gauge_name);
    // The size is 250 by 250 for every kind and does not follow the dial, whose bitmap is 302 by
    // 302 for oil and 200 by 225 for fuel temperature.
    expect_standard_lifecycle(g, {
        .root = g->elements_list[0],
        .mouse_list = MouseListRelease::none,
        .installed_size = {250, 250},
    });
}

// One panel cycle with the gauge's variable at x: what its needle and readout show.
struct Shown {
    // cover_picture starts at -2, so a gauge without a cover, or one whose picture was not read,
    // cannot pass for picture 0. The text is a copy and outlasts the kill.
    double needle = 0.0;
    double second_needle = 0.0;
    double readout = 0.0;
    std::string text;
    int32_t cover_picture = -2;
};

// The order matters: reset the host, set the variables, install, update, read, kill. The values
// are read before the kill because the readout's text is reached through a pointer in the
// installed element.
inline Shown one_update(GAUGEHDR* g, const Gauge& c, double x, double pressure) {
    fake::reset({250, 250});
    // The assignment replaces the whole set, so no variable from an earlier cycle lingers. The
    // pressure is added only for a gauge that has a pressure variable.
    fake::host().variables = {{c.variable, x}};
    if (c.pressure_variable != 0) fake::host().variables[c.pressure_variable] = pressure;
    g->install_routine(nullptr);
    g->update_routine();
    const GaugeElements e = elements_of(g, c.kind);
    Shown shown;
    shown.needle = e.needle->needle_value;
    if (e.second_needle != nullptr) shown.second_needle = e.second_needle->needle_value;
    if (e.readout != nullptr) {
        shown.readout = e.readout->string_value;
        shown.text = e.readout->text;
    }
    if (e.cover != nullptr) shown.cover_picture = e.cover->picture;
    g->kill_routine();
    return shown;
}

// Each case is a full cycle from install to kill, so nothing shown by the case before can carry
// over. The pressure of 0.0 goes unused, as these kinds have no pressure variable.
inline void expect_readout_cases(GAUGEHDR* g, const Gauge& c, std::span<const ReadoutCase> cases) {
    for (const ReadoutCase& rc : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + rc.what);
        const Shown shown = one_update(g, c, rc.x, 0.0);
        EXPECT_TRUE(same_double(shown.needle, rc.needle)) << "needle " << shown.needle;
        EXPECT_TRUE(same_double(shown.readout, rc.readout)) << "readout " << shown.readout;
        EXPECT_EQ(shown.text, rc.text);
        if (c.kind == Kind::ff) {
            EXPECT_EQ(shown.cover_picture, 0);
        }
    }
}

// What every gauge shows through the host's update, against the tables.
inline void expect_gauge_shows_its_values(GAUGEHDR* g, const Gauge& c) {
    switch (c.kind) {
        case Kind::itt: expect_readout_cases(g, c, ITT_CASES); break;
        case Kind::ff: expect_readout_cases(g, c, FF_CASES); break;
        case Kind::trq: expect_readout_cases(g, c, TRQ_CASES); break;
        case Kind::rpm: expect_readout_cases(g, c, RPM_CASES); break;
        case Kind::oil:
            for (const NeedleCase& nc : OIL_TEMP_CASES) {
                SCOPED_TRACE(std::string(c.name) + " temperature: " + nc.what);
                // The pressure is held at 15000 while the temperature runs through its cases, and
                // below the temperature is held while the pressure moves. A needle reading the
                // other's variable would fail in one of the two loops.
                const Shown shown = one_update(g, c, nc.x, 15000.0);
                EXPECT_EQ(shown.needle, nc.needle);
                EXPECT_EQ(shown.second_needle, 15000.0);
                EXPECT_EQ(shown.cover_picture, 0);
            }
            for (const NeedleCase& nc : OIL_PRESS_CASES) {
                SCOPED_TRACE(std::string(c.name) + " pressure: " + nc.what);
                // 1350 divided by 10.8 is 125, the reading the temperature needle must keep
                // throughout.
                const Shown shown = one_update(g, c, 1350.0, nc.x);
                EXPECT_EQ(shown.second_needle, nc.needle);
                EXPECT_EQ(shown.needle, 125.0);
            }
            break;
        case Kind::ft:
            for (const NeedleCase& nc : FT_CASES) {
                SCOPED_TRACE(std::string(c.name) + ": " + nc.what);
                // Plain equality also covers the NaN case, whose expected needle value is 0.0.
                EXPECT_EQ(one_update(g, c, nc.x, 0.0).needle, nc.needle);
            }
            break;
    }
}

}  // namespace engine_checks
