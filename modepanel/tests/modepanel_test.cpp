// "ZEL10 Autopilot Panel" natively: its records, its lifecycle and the three
// lamp toggles against the fake host table, with the module's flags in view.

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "modepanel.h"
#include "modepanel_cases.h"
#include "modepanel_record_checks.h"

namespace {

GAUGEHDR* panel() {
    ImportTable.panels.import_ptr = fake::reset({350, 122});
    return &modepanel_header;
}

// The module's flag and lamp of each kept button, in KEPT_LAMPS order.
struct KeptState {
    int32_t* lamp_on;
    ELEMENT_ICON* lamp;
};
const KeptState KEPT_STATE[] = {{&sby_lamp_on, &sby_lamp}, {&bnk_lamp_on, &bnk_lamp},
                                {&cpl_lamp_on, &cpl_lamp}};

// A flag is 1 exactly while its lamp's hidden bit is clear, and never anything but 0 or 1.
void expect_flags_match_lamps() {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(KEPT_LAMPS[i].label);
        const int32_t on = *KEPT_STATE[i].lamp_on;
        EXPECT_TRUE(on == 0 || on == 1) << on;
        EXPECT_EQ(on == 1, (KEPT_STATE[i].lamp->header.image_flags & IMAGE_HIDDEN) == 0);
    }
}

// Runs first: the state the module has at load.
TEST(ModepanelState, KeptLampsStartDark) {
    EXPECT_EQ(sby_lamp_on, 0);
    EXPECT_EQ(bnk_lamp_on, 0);
    EXPECT_EQ(cpl_lamp_on, 0);
    expect_flags_match_lamps();
}

TEST(ModepanelRecords, MatchTheGaugeTables) {
    expect_modepanel_records(&modepanel_header);
    expect_modepanel_mouse_list(modepanel_mouse_rect);
    EXPECT_EQ(Linkage.module_id, 0x13u);
    EXPECT_EQ(Linkage.module_flags, 0u);
    EXPECT_EQ(Linkage.gauge_table[0], &modepanel_header);
    EXPECT_EQ(Linkage.gauge_table[1], nullptr);
}

TEST(ModepanelRecords, EachKeptButtonCallsItsOwnToggle) {
    const MouseCallback expected[] = {toggle_sby_lamp, toggle_bnk_lamp, toggle_cpl_lamp};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(modepanel_mouse_rect[KEPT_LAMPS[i].mouse_record].mouse_function, expected[i])
            << KEPT_LAMPS[i].label;
        EXPECT_EQ(&modepanel_lamp(&modepanel_header, KEPT_LAMPS[i].lamp)->header,
                  &KEPT_STATE[i].lamp->header);
    }
}

TEST(ModepanelRoutines, HandTheHostTheBackgroundAndTheMouseList) {
    expect_modepanel_lifecycle(panel());
    EXPECT_EQ(fake::host().calls[2].first, modepanel_mouse_rect);
}

TEST(ModepanelLamps, FollowTheirVariables) { expect_lamps_follow_their_variables(panel()); }

TEST(ModepanelToggles, FlipTheirOwnLampAndFlag) {
    GAUGEHDR* g = panel();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(KEPT_LAMPS[i].label);
        const MouseCallback toggle = modepanel_mouse_rect[KEPT_LAMPS[i].mouse_record].mouse_function;
        toggle(0, 0);
        EXPECT_EQ(*KEPT_STATE[i].lamp_on, 1);
        toggle(0, 0);
        EXPECT_EQ(*KEPT_STATE[i].lamp_on, 0);
    }
    expect_toggles_flip_their_own_lamp(g, modepanel_mouse_rect, expect_flags_match_lamps);
}

TEST(ModepanelToggles, AreIndependent) {
    expect_toggles_are_independent(panel(), modepanel_mouse_rect, expect_flags_match_lamps);
}

TEST(ModepanelToggles, StateSurvivesKillAndInstall) {
    expect_kept_lamps_survive_kill_and_install(panel(), modepanel_mouse_rect, [] {
        expect_flags_match_lamps();
    });
    EXPECT_EQ(sby_lamp_on, 0);
    EXPECT_EQ(cpl_lamp_on, 0);
}

// The toggle writes only the hidden bit: whatever else the lamp's flags hold
// comes back unchanged, through many clicks.
TEST(ModepanelToggles, TouchOnlyTheHiddenBit) {
    const uint32_t at_load = bnk_lamp.header.image_flags;
    bnk_lamp.header.image_flags = 0xBFFFFFFFu;  // every bit but the hidden one
    bnk_lamp_on = 1;
    for (int click = 0; click < 5; ++click) {
        toggle_bnk_lamp(0, 0);
        EXPECT_EQ(bnk_lamp.header.image_flags & ~IMAGE_HIDDEN, 0xBFFFFFFFu);
        expect_flags_match_lamps();
    }
    EXPECT_EQ(bnk_lamp_on, 0);
    bnk_lamp.header.image_flags = at_load;
}

}  // namespace
