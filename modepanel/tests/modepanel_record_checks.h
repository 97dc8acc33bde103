#pragma once

// Checks of "ZEL10 Autopilot Panel" as a host reads and drives it, shared by the
// native tests and the tests of the built module under Wine. The module keeps
// its three lamps' state for as long as it is loaded, so every check that
// clicks leaves those lamps dark again, as they are at load.

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "lifecycle_checks.h"
#include "gauge_header.h"
#include "gauge_header_checks.h"
#include "modepanel_cases.h"

inline ELEMENT_ICON* modepanel_lamp(GAUGEHDR* g, int index) {
    return as_icon(g->elements_list[0]->next_element[index]);
}

inline std::array<uint32_t, LAMP_COUNT> modepanel_lamp_flags(GAUGEHDR* g) {
    std::array<uint32_t, LAMP_COUNT> flags{};
    for (int i = 0; i < LAMP_COUNT; ++i) flags[i] = modepanel_lamp(g, i)->header.image_flags;
    return flags;
}

// The records as they are at load (the three kept lamps dark).
inline void expect_modepanel_records(GAUGEHDR* g) {
    ASSERT_NE(g, nullptr);
    expect_version_610_header(g, "ZEL10 Autopilot Panel", 100u);
    EXPECT_EQ(g->host_data, nullptr);

    ASSERT_NE(g->elements_list[0], nullptr);
    EXPECT_EQ(g->elements_list[1], nullptr);
    ELEMENT_HEADER* background = g->elements_list[0];
    EXPECT_EQ(background->element_type, ELEMENT_TYPE_STATIC_IMAGE);
    EXPECT_EQ(background->resource_id, 4096);
    EXPECT_EQ(background->position.x, 0);
    EXPECT_EQ(background->position.y, 0);
    EXPECT_EQ(background->image_flags, 0x4003u);
    EXPECT_EQ(background->aircraft_special_instrumentation, 3u);
    EXPECT_EQ(background->failure_systems, nullptr);
    EXPECT_EQ(as_static_image(background)->image_data, nullptr);

    ASSERT_NE(background->next_element, nullptr);
    for (int i = 0; i < LAMP_COUNT; ++i) ASSERT_NE(background->next_element[i], nullptr) << i;
    EXPECT_EQ(background->next_element[LAMP_COUNT], nullptr);

    const FAILURE_RECORD* shared_failures = modepanel_lamp(g, 0)->header.failure_systems;
    ASSERT_NE(shared_failures, nullptr);
    EXPECT_EQ(shared_failures[0].key, 1u);
    EXPECT_EQ(shared_failures[0].action, 3u);
    EXPECT_EQ(shared_failures[0].reserved, 0u);
    EXPECT_EQ(shared_failures[1].key, 0u);
    EXPECT_EQ(shared_failures[1].action, 0u);
    EXPECT_EQ(shared_failures[1].reserved, 0u);

    for (int i = 0; i < LAMP_COUNT; ++i) {
        const LampCase& want = LAMPS[i];
        SCOPED_TRACE(want.label);
        ELEMENT_ICON* lamp = modepanel_lamp(g, i);
        EXPECT_EQ(lamp->header.element_type, ELEMENT_TYPE_ICON);
        EXPECT_EQ(lamp->header.resource_id, want.resource_id);
        EXPECT_EQ(lamp->header.position.x, want.x);
        EXPECT_EQ(lamp->header.position.y, want.y);
        EXPECT_EQ(lamp->header.image_flags, want.image_flags);
        EXPECT_EQ(lamp->header.failure_systems, shared_failures);
        EXPECT_EQ(lamp->header.next_element, nullptr);
        EXPECT_EQ(lamp->header.aircraft_special_instrumentation, 0u);
        EXPECT_EQ(lamp->picture_count, want.picture_count);
        EXPECT_EQ(lamp->source_var.id, want.source_var_id);
        EXPECT_EQ(lamp->source_var.var_ptr, nullptr);
        EXPECT_EQ(lamp->source_var.var_type, 0u);
        EXPECT_EQ(lamp->value_callback, nullptr);
        EXPECT_EQ(lamp->element_callback, nullptr);
    }

    std::vector<ELEMENT_HEADER*> all = {background};
    for (int i = 0; i < LAMP_COUNT; ++i) all.push_back(&modepanel_lamp(g, i)->header);
    for (ELEMENT_HEADER* e : all) {
        EXPECT_EQ(e->gauge_header, g);
        EXPECT_EQ(e->ofs.x, 0);
        EXPECT_EQ(e->ofs.y, 0);
        EXPECT_EQ(e->previous_position.x, 0);
        EXPECT_EQ(e->previous_position.y, 0);
        EXPECT_EQ(e->previous_element, nullptr);
        EXPECT_EQ(e->reserved, 0u);
    }
}

inline void expect_modepanel_mouse_list(const MOUSERECT* list) {
    std::set<MouseCallback> callbacks;
    for (int i = 0; i < MOUSE_RECORD_COUNT; ++i) {
        const MouseCase& want = MOUSE_RECORDS[i];
        const MOUSERECT& r = list[i];
        SCOPED_TRACE(testing::Message() << "record " << i + 1 << ", " << want.control);
        EXPECT_EQ(r.rect_type, want.rect_type);
        EXPECT_EQ(r.relative_box.x, want.x);
        EXPECT_EQ(r.relative_box.y, want.y);
        EXPECT_EQ(r.relative_box.width, want.width);
        EXPECT_EQ(r.relative_box.height, want.height);
        EXPECT_EQ(r.cursor, want.cursor);
        EXPECT_EQ(r.help_id, want.help_id);
        EXPECT_EQ(r.mouse_flags, want.mouse_flags);
        EXPECT_EQ(r.event_id, want.event_id);
        if (want.click == Click::toggle) {
            EXPECT_NE(r.mouse_function, nullptr);
            callbacks.insert(r.mouse_function);
        } else {
            EXPECT_EQ(r.mouse_function, nullptr);
        }
        EXPECT_EQ(r.api_data, nullptr);
    }
    EXPECT_EQ(callbacks.size(), 3u) << "each kept lamp has a callback of its own";
}

// Clicks each kept lamp's button through the list's own callback pointer: the
// first click lights that lamp alone, the second darkens it, and no other bit
// of any lamp's flags moves. after_each_click may check more (the native tests
// check the module's flags).
inline void expect_toggles_flip_their_own_lamp(GAUGEHDR* g, const MOUSERECT* list,
                                               const std::function<void()>& after_each_click) {
    for (const KeptLamp& kept : KEPT_LAMPS) {
        SCOPED_TRACE(kept.label);
        const auto at_load = modepanel_lamp_flags(g);
        ASSERT_NE(at_load[kept.lamp] & HIDDEN_BIT, 0u) << "starts dark";

        EXPECT_EQ(list[kept.mouse_record].mouse_function(0x1234, -7), 0);
        auto lit = at_load;
        lit[kept.lamp] &= ~HIDDEN_BIT;
        EXPECT_EQ(modepanel_lamp_flags(g), lit) << "first click lights it alone";
        after_each_click();

        EXPECT_EQ(list[kept.mouse_record].mouse_function(0, 0), 0);
        EXPECT_EQ(modepanel_lamp_flags(g), at_load) << "second click darkens it again";
        after_each_click();
    }
}

// The three lamps are independent: lighting one and toggling the others leaves it lit.
inline void expect_toggles_are_independent(GAUGEHDR* g, const MOUSERECT* list,
                                           const std::function<void()>& after_each_click) {
    const auto at_load = modepanel_lamp_flags(g);
    auto click = [&](const KeptLamp& kept) {
        EXPECT_EQ(list[kept.mouse_record].mouse_function(1, 1), 0);
        after_each_click();
    };
    const KeptLamp& sby = KEPT_LAMPS[0];
    const KeptLamp& bnk = KEPT_LAMPS[1];
    const KeptLamp& cpl = KEPT_LAMPS[2];
    click(sby);
    click(cpl);
    click(bnk);
    click(cpl);  // CPL dark again, SBY and BNK lit
    auto expected = at_load;
    expected[sby.lamp] &= ~HIDDEN_BIT;
    expected[bnk.lamp] &= ~HIDDEN_BIT;
    EXPECT_EQ(modepanel_lamp_flags(g), expected);
    click(sby);
    click(bnk);
    EXPECT_EQ(modepanel_lamp_flags(g), at_load);
}

// Neither kill nor a new install resets a kept lamp: SBY and CPL lit before a
// kill are still lit after the gauge is installed again and updated.
inline void expect_kept_lamps_survive_kill_and_install(
    GAUGEHDR* g, const MOUSERECT* list, const std::function<void()>& after_each_click) {
    const KeptLamp& sby = KEPT_LAMPS[0];
    const KeptLamp& cpl = KEPT_LAMPS[2];
    fake::reset({350, 122});
    g->query_routine();
    g->install_routine(nullptr);
    g->initialize_routine();
    list[sby.mouse_record].mouse_function(0, 0);
    list[cpl.mouse_record].mouse_function(0, 0);
    const auto lit = modepanel_lamp_flags(g);
    g->update_routine();
    g->kill_routine();
    EXPECT_EQ(modepanel_lamp_flags(g), lit) << "after kill";
    g->query_routine();
    g->install_routine(nullptr);
    g->initialize_routine();
    g->update_routine();
    EXPECT_EQ(modepanel_lamp_flags(g), lit) << "after a new install";
    after_each_click();

    list[sby.mouse_record].mouse_function(0, 0);  // dark again, as at load
    list[cpl.mouse_record].mouse_function(0, 0);
    after_each_click();
    EXPECT_NE(modepanel_lamp(g, sby.lamp)->header.image_flags & HIDDEN_BIT, 0u);
    EXPECT_NE(modepanel_lamp(g, cpl.lamp)->header.image_flags & HIDDEN_BIT, 0u);
    g->kill_routine();
}

// The host's update shows each variable-driven lamp's variable as its picture:
// with one mode on, that lamp alone shows picture 1.
inline void expect_lamps_follow_their_variables(GAUGEHDR* g) {
    for (int on = 0; on < LAMP_COUNT; ++on) {
        if (LAMPS[on].source_var_id == 0) continue;
        SCOPED_TRACE(LAMPS[on].label);
        fake::reset({350, 122});
        for (const LampCase& lamp : LAMPS) {
            if (lamp.source_var_id != 0) fake::host().variables[lamp.source_var_id] = 0.0;
        }
        fake::host().variables[LAMPS[on].source_var_id] = 1.0;
        g->install_routine(nullptr);
        g->update_routine();
        for (int i = 0; i < LAMP_COUNT; ++i) {
            EXPECT_EQ(modepanel_lamp(g, i)->picture, i == on ? 1 : 0) << LAMPS[i].label;
        }
        fake::host().variables[LAMPS[on].source_var_id] = 0.0;
        g->update_routine();
        EXPECT_EQ(modepanel_lamp(g, on)->picture, 0) << "dark again";
        g->kill_routine();
    }
}

// The whole lifecycle hands the host the background as root and the list with
// the face's pixel size; kill frees the elements before it withdraws the list.
inline void expect_modepanel_lifecycle(GAUGEHDR* g) {
    const MOUSERECT* list = expect_standard_lifecycle(g, {
        .root = g->elements_list[0],
        .mouse_list = MouseListRelease::after_elements,
        .installed_size = {350, 122},
        .generate_value = 9,
    });
    ASSERT_NE(list, nullptr);
    expect_modepanel_mouse_list(list);
}

// The list a version-610 gauge gives the host: known only through its install routine.
inline const MOUSERECT* modepanel_installed_mouse_list(GAUGEHDR* g) {
    fake::reset({350, 122});
    g->install_routine(nullptr);
    const auto* list = static_cast<const MOUSERECT*>(fake::host().calls.at(2).first);
    g->kill_routine();
    return list;
}
