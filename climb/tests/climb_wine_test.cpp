// The built climb.gau, loaded for real: its records as a host reads them, and its
// lifecycle and callbacks against the fake host table, with the values the
// native tests expect.

#include <gtest/gtest.h>

#include "climb_cases.h"
#include "climb_record_checks.h"
#include "fake_panels.h"
#include "lifecycle_checks.h"
#include "export_checks.h"
#include "loaded_module.h"

namespace {

GAUGEHDR* climb() { return module_under_test().gauge("ZEL CLIMB"); }

ELEMENT_NEEDLE* needle() { return as_needle(climb()->elements_list[0]->next_element[0]); }
ELEMENT_ICON* flag() { return as_icon(needle()->header.next_element[0]); }

TEST(ClimbModule, ExportsOneGaugeAndAnEmptyImportTable) {
    expect_standard_exports(module_under_test(), {"ZEL CLIMB"});
}

TEST(ClimbModule, RecordsMatchTheGaugeTables) { expect_climb_records(climb()); }

// Before the first update: needle at zero, no flag.
TEST(ClimbModule, CallbacksBeforeTheFirstUpdate) {
    EXPECT_EQ(needle()->value_callback(&needle()->source_var), 0.0);
    EXPECT_EQ(flag()->value_callback(&flag()->source_var), 0.0);
}

TEST(ClimbModule, LifecycleHandsTheHostItsRootAndMouseList) {
    // Unpowered, the update routine looks up the three power sources only.
    const MOUSERECT* list = expect_standard_lifecycle(climb(), {
        .root = climb()->elements_list[0],
        .mouse_list = MouseListRelease::after_elements,
        .installed_size = {147, 147},
        .lookups_before_update = 3,
        .generate_value = 0,
    });
    ASSERT_NE(list, nullptr);
    expect_climb_mouse_list(list);
}

TEST(ClimbModule, UpdateFollowsThePowerConditionsAndVerticalSpeed) {
    GAUGEHDR* g = climb();
    for (const ClimbCase& c : CLIMB_CASES) {
        SCOPED_TRACE(c.what);
        fake::reset({147, 147});
        fake::host().variables = {{364, c.power_1}, {566, c.power_2}, {576, c.power_3},
                                  {65, c.raw_vertical_speed}};
        g->install_routine(nullptr);
        fake::host().calls.clear();
        g->update_routine();
        size_t lookups = 0;
        for (const fake::Call& call : fake::host().calls) lookups += call.operation == "lookup_var";
        EXPECT_EQ(lookups, c.looks_up_vertical_speed ? 4u : 3u);
        EXPECT_EQ(needle()->needle_value, c.needle);
        EXPECT_EQ(flag()->picture, static_cast<int32_t>(c.flag));
        g->kill_routine();
    }
}

}  // namespace
