// "throttlearm" natively: its records, its routines and its callback against the
// fake host table.

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "lifecycle_checks.h"
#include "throttlearm.h"
#include "throttlearm_cases.h"
#include "throttlearm_record_checks.h"

namespace {

TEST(ThrottleArmRecords, MatchTheGaugeTables) {
    expect_throttlearm_records(&throttlearm_header);
    expect_throttlearm_mouse_list(throttlearm_mouse_rect);
    // Here the callback can be compared by address, which the shared check leaves at not null.
    EXPECT_EQ(switch_icon.value_callback, autothrottle_switch_cb);
    EXPECT_EQ(Linkage.module_id, 0x13u);
    // The gauge table ends with a null entry, so this pair of checks also proves that the module
    // lists one gauge.
    EXPECT_EQ(Linkage.gauge_table[0], &throttlearm_header);
    EXPECT_EQ(Linkage.gauge_table[1], nullptr);
}

TEST(ThrottleArmSwitch, PictureFollowsTheArmState) {
    for (const SwitchCase& c : SWITCH_CASES) {
        SCOPED_TRACE(c.what);
        MODULE_VAR state = {.id = ARM_STATE_VARIABLE, .var_value = c.arm_state};
        // Comparing the bits makes 0.0 and -0.0 differ; a plain comparison would accept a returned
        // -0.0 where 0.0 is expected.
        EXPECT_EQ(std::bit_cast<uint64_t>(autothrottle_switch_cb(&state)),
                  std::bit_cast<uint64_t>(c.picture));
    }
}

TEST(ThrottleArmSwitch, UpdateShowsTheHandleUpOnlyWhileArmed) {
    for (const SwitchCase& c : SWITCH_CASES) {
        SCOPED_TRACE(c.what);
        // The import table must point at the fake host before the routines run, and each case
        // starts from a fresh reset.
        ImportTable.panels.import_ptr = fake::reset({SWITCH_WIDTH, SWITCH_HEIGHT});
        fake::host().variables = {{ARM_STATE_VARIABLE, c.arm_state}};
        throttlearm_header.install_routine(nullptr);
        throttlearm_header.update_routine();
        // The callback's double arrives in the icon as a whole number: 0.0 becomes 0 and -1.0
        // becomes -1.
        EXPECT_EQ(switch_icon.picture, c.picture == 0.0 ? 0 : -1);
        throttlearm_header.kill_routine();
    }
}

// The module keeps nothing of its own: each update shows the state of that cycle.
TEST(ThrottleArmSwitch, PictureFlipsWhenTheStateChanges) {
    ImportTable.panels.import_ptr = fake::reset({SWITCH_WIDTH, SWITCH_HEIGHT});
    throttlearm_header.install_routine(nullptr);
    // The sequence covers both directions of change and a repeated state, all under one install,
    // so a picture left over from the cycle before would show up as a mismatch.
    const double states[] = {0.0, 1.0, 1.0, 0.0, 1.0};
    const int32_t pictures[] = {-1, 0, 0, -1, 0};
    for (int i = 0; i < 5; ++i) {
        fake::host().variables[ARM_STATE_VARIABLE] = states[i];
        throttlearm_header.update_routine();
        EXPECT_EQ(switch_icon.picture, pictures[i]) << "cycle " << i;
    }
    throttlearm_header.kill_routine();
}

TEST(ThrottleArmRoutines, InstallHandsTheMouseListTheSwitchSizeAndKillUnregistersFirst) {
    ImportTable.panels.import_ptr = fake::reset();
    // The release order expected here, mouse list before elements, matches KillOrder::mouse_first
    // in the gauge's routines.
    expect_standard_lifecycle(&throttlearm_header, {
        .root = &switch_background.header,
        .mouse_list = MouseListRelease::before_elements,
        .mouse_rect = throttlearm_mouse_rect,
        .installed_size = {SWITCH_WIDTH, SWITCH_HEIGHT},
    });
}

}  // namespace
