// "ZEL CLIMB" natively: its records, its update routine and its callbacks against
// the fake host table.

#include <bit>

#include <gtest/gtest.h>

#include "climb.h"
#include "climb_cases.h"
#include "climb_record_checks.h"
#include "fake_panels.h"
#include "lifecycle_checks.h"

namespace {

// Puts the fake table where the module finds its host, then gives it the case's inputs under the
// ids that climb_logic.cpp looks up. It has to run before any routine that calls the host.
void install_fake_host(const ClimbCase& c) {
    ImportTable.panels.import_ptr = fake::reset({147, 147});
    fake::host().variables = {{364, c.power_1}, {566, c.power_2}, {576, c.power_3},
                              {65, c.raw_vertical_speed}};
}

// Runs first: the state the module has at load.
TEST(ClimbState, BeforeTheFirstUpdateTheNeedleRestsAtZeroWithoutFlag) {
    // These are the initial values from climb_logic.cpp. The callbacks read only that state, so no
    // host table is needed yet.
    EXPECT_EQ(powered, 1);
    EXPECT_EQ(climb_rate, 0.0);
    EXPECT_EQ(climb_needle_cb(&climb_needle.source_var), 0.0);
    EXPECT_EQ(power_flag_cb(&power_flag.source_var), 0.0);
}

TEST(ClimbRecords, MatchTheGaugeTables) {
    expect_climb_records(&climb_header);
    expect_climb_mouse_list(climb_mouse_rect);
    EXPECT_EQ(Linkage.module_id, 0x13u);
    EXPECT_EQ(Linkage.gauge_table[0], &climb_header);
    EXPECT_EQ(Linkage.gauge_table[1], nullptr);
}

TEST(ClimbRecords, ConversionFactorIsExact) {
    EXPECT_EQ(std::bit_cast<uint64_t>(FPM_PER_RAW), 0x3FE89B366CD9B366ull);
}

// Runs each case through a full install, update and kill, and checks both the calls made to the
// host and the results left in the records. For example, raw 7803 converts to about 6000.09 and
// must show as 6000, while 7802 gives about 5999.32 and passes unchanged.
TEST(ClimbUpdate, FollowsThePowerConditionsAndVerticalSpeed) {
    for (const ClimbCase& c : CLIMB_CASES) {
        SCOPED_TRACE(c.what);
        install_fake_host(c);
        climb_header.install_routine(nullptr);
        // Drops the calls made by install, so the list compared below holds those of the update
        // alone.
        fake::host().calls.clear();
        climb_header.update_routine();

        std::vector<std::string> expected = {"lookup_var", "lookup_var", "lookup_var"};
        if (c.looks_up_vertical_speed) expected.push_back("lookup_var");
        expected.push_back("element_list_update");
        EXPECT_EQ(fake::host().operations(), expected);
        const uint32_t ids[] = {364, 566, 576, 65};
        // The bound leaves out the last operation, the element update, which has no variable id.
        // Without power that makes three ids, with power four.
        for (size_t i = 0; i + 1 < expected.size(); ++i) {
            EXPECT_EQ(fake::host().calls[i].value, ids[i]);
        }
        EXPECT_EQ(fake::host().calls.back().first, &climb_background.header);

        EXPECT_EQ(powered, c.looks_up_vertical_speed ? 1 : 0);
        EXPECT_EQ(climb_needle.needle_value, c.needle);
        EXPECT_EQ(power_flag.picture, static_cast<int32_t>(c.flag));
        climb_header.kill_routine();
    }
}

// Sets the state directly to skip the conversion and meet the limits exactly. The inputs just
// beyond and just inside 6000 are the neighbouring doubles.
TEST(ClimbNeedle, ValuesEqualToALimitPassUnchanged) {
    // Needed because the callback returns 0.0 for any rate while unpowered.
    powered = 1;
    const double cases[][2] = {
        {6000.0, 6000.0},   {-6000.0, -6000.0},   {6000.000000000001, 6000.0},
        {-6000.000000000001, -6000.0}, {5999.999999999999, 5999.999999999999}};
    for (const auto& c : cases) {
        climb_rate = c[0];
        EXPECT_EQ(climb_needle_cb(nullptr), c[1]) << "climb rate " << c[0];
    }
    // The state is shared by all tests in the program, so the rate is put back.
    climb_rate = 0.0;
}

TEST(ClimbUpdate, PowerLostWhileDescendingAndRegained) {
    // 2000 feet per minute is 10.16 metres per second, and 10.16 * 256 = 2600.96. The last two
    // fields are not read here.
    const ClimbCase descending = {"descending", 1.0, 0.0, 0.0, -2600.96, true, 0, 0};
    install_fake_host(descending);
    climb_header.update_routine();
    EXPECT_NEAR(climb_rate, -2000.0, 1e-9);
    EXPECT_EQ(power_flag.picture, 0);

    // The raw speed stays at -2600.96, so a rate of 0.0 below can only come from the loss of
    // power.
    fake::host().variables[364] = 0.0;
    climb_header.update_routine();
    EXPECT_EQ(powered, 0);
    EXPECT_EQ(climb_rate, 0.0);
    EXPECT_EQ(climb_needle.needle_value, 0.0);
    EXPECT_EQ(power_flag.picture, 1);

    // Power returns through a different condition than the one that was lost.
    fake::host().variables[576] = 1.0;
    fake::host().variables[65] = 512.0;
    climb_header.update_routine();
    EXPECT_EQ(powered, 1);
    EXPECT_EQ(climb_needle.needle_value, 512.0 * FPM_PER_RAW);
    EXPECT_EQ(power_flag.picture, 0);
}

TEST(ClimbRoutines, InstallHandsTheMouseListTheDialSizeAndKillFreesElementsFirst) {
    ImportTable.panels.import_ptr = fake::reset();
    // Unpowered, the update routine looks up the three power sources only.
    expect_standard_lifecycle(&climb_header, {
        .root = &climb_background.header,
        .mouse_list = MouseListRelease::after_elements,
        .mouse_rect = climb_mouse_rect,
        .installed_size = {147, 147},
        .lookups_before_update = 3,
        .generate_value = 3,
    });
}

}  // namespace
