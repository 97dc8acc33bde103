// The built throttlearm.gau, loaded for real: its records as a host reads them,
// and its lifecycle and callback against the fake host table, with the values
// the native tests expect.

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "lifecycle_checks.h"
#include "export_checks.h"
#include "loaded_module.h"
#include "throttlearm_cases.h"
#include "throttlearm_record_checks.h"

namespace {

GAUGEHDR* throttlearm() { return module_under_test().gauge("throttlearm"); }

// The elements are reached through the gauge's own pointers, since the header that declares them
// is not included here. No pointer is tested on the way; the records test does that.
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
        // Calls through the pointer stored in the icon, so the record, the calling convention and
        // the returned double of the built module are all exercised together.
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
        // Read between update and kill, while the gauge is still installed.
        EXPECT_EQ(switch_icon()->picture, c.picture == 0.0 ? 0 : -1);
        g->kill_routine();
    }
}

TEST(ThrottleArmModule, LifecycleHandsTheHostItsRootAndMouseListAndUnregistersFirst) {
    // No mouse_rect is given, as the list's address is not known beforehand; the lifecycle check
    // returns the list instead, and its contents are compared below.
    const MOUSERECT* list = expect_standard_lifecycle(throttlearm(), {
        .root = background(),
        .mouse_list = MouseListRelease::before_elements,
        .installed_size = {SWITCH_WIDTH, SWITCH_HEIGHT},
    });
    // Stops the test on a null list, which the next call would index.
    ASSERT_NE(list, nullptr);
    expect_throttlearm_mouse_list(list);
}

}  // namespace
