// The built throttlearm.gau, loaded for real: its records as a host reads them,
// and its lifecycle and callback against the fake host table, with the values
// the native tests expect.

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "export_checks.h"
#include "loaded_module.h"
#include "throttlearm_cases.h"
#include "throttlearm_record_checks.h"

namespace {

GAUGEHDR* throttlearm() { return module_under_test().gauge("throttlearm"); }

ELEMENT_HEADER* background() { return throttlearm()->elements_list[0]; }
ELEMENT_ICON* switch_icon() { return as_icon(background()->next_element[0]); }

TEST(ThrottleArmModule, ExportsOneGaugeAndAnEmptyImportTable) {
    expect_standard_exports(module_under_test(), {"throttlearm"});
}

TEST(ThrottleArmModule, RecordsMatchTheGaugeTables) { expect_throttlearm_records(throttlearm()); }

TEST(ThrottleArmModule, CallbackMapsTheArmStateToThePicture) {
    for (const SwitchCase& c : SWITCH_CASES) {
        SCOPED_TRACE(c.what);
        MODULE_VAR state = {.id = ARM_STATE_VARIABLE, .var_value = c.arm_state};
        EXPECT_EQ(std::bit_cast<uint64_t>(switch_icon()->value_callback(&state)),
                  std::bit_cast<uint64_t>(c.picture));
    }
}

TEST(ThrottleArmModule, UpdateShowsTheHandleUpOnlyWhileArmed) {
    GAUGEHDR* g = throttlearm();
    for (const SwitchCase& c : SWITCH_CASES) {
        SCOPED_TRACE(c.what);
        fake::reset({SWITCH_WIDTH, SWITCH_HEIGHT});
        fake::host().variables = {{ARM_STATE_VARIABLE, c.arm_state}};
        g->install_routine(nullptr);
        g->update_routine();
        EXPECT_EQ(switch_icon()->picture, c.picture == 0.0 ? 0 : -1);
        g->kill_routine();
    }
}

TEST(ThrottleArmModule, LifecycleHandsTheHostItsRootAndMouseListAndUnregistersFirst) {
    fake::reset({SWITCH_WIDTH, SWITCH_HEIGHT});
    int resources = 0;
    GAUGEHDR* g = throttlearm();
    fake::run_lifecycle(*g, &resources, 7);
    const std::vector<std::string> expected = {
        "element_list_query",      "element_list_install", "mouse_list_install",
        "mouse_list_register",     "element_list_initialize", "element_list_update",
        "element_list_generate",   "element_list_plot",    "mouse_list_unregister",
        "element_list_kill"};
    ASSERT_EQ(fake::host().operations(), expected);
    const std::vector<fake::Call>& calls = fake::host().calls;
    for (size_t i : {0u, 1u, 4u, 5u, 6u, 7u, 9u}) {
        EXPECT_EQ(calls[i].first, background()) << calls[i].operation;
    }
    EXPECT_EQ(calls[1].second, &resources);
    EXPECT_EQ(calls[6].value, 7u);
    for (size_t i : {2u, 3u, 8u}) {
        EXPECT_EQ(calls[i].first, calls[2].first) << calls[i].operation;
        EXPECT_EQ(calls[i].second, g) << calls[i].operation;
    }
    expect_throttlearm_mouse_list(static_cast<const MOUSERECT*>(calls[2].first));
    EXPECT_EQ(calls[2].size.x, SWITCH_WIDTH);
    EXPECT_EQ(calls[2].size.y, SWITCH_HEIGHT);
}

}  // namespace
