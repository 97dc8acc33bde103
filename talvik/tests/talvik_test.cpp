// "talvik" natively: its records, its routines and its twelve text callbacks
// against the fake host table. Text buffers come from the heap at their exact
// size, so the address sanitizer catches a write past one.

#include <memory>

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "talvik.h"
#include "talvik_cases.h"
#include "talvik_record_checks.h"
#include "talvik_text_checks.h"

namespace {

char* heap_buffer(uint32_t size) {
    static std::unique_ptr<char[]> buffer;
    buffer = std::make_unique<char[]>(size);
    return buffer.get();
}

GAUGEHDR* talvik() { return &talvik_header; }

TEST(TalvikRecords, MatchTheGaugeTables) {
    expect_talvik_records(talvik());
    expect_talvik_mouse_list(talvik_mouse_rect);
    EXPECT_EQ(Linkage.module_id, 0x13u);
    EXPECT_EQ(Linkage.module_flags, 0u);
    EXPECT_EQ(Linkage.module_priority, 0u);
    EXPECT_EQ(Linkage.module_version, 0u);
    EXPECT_EQ(Linkage.gauge_table[0], &talvik_header);
    EXPECT_EQ(Linkage.gauge_table[1], nullptr);
}

TEST(TalvikRoutines, InstallHandsTheStripSizeToTheMouseListAndKillWithdrawsItFirst) {
    ImportTable.panels.import_ptr = fake::reset({350, 83});
    expect_talvik_lifecycle(talvik());
    EXPECT_EQ(fake::host().calls[2].first, talvik_mouse_rect);
}

TEST(TalvikTexts, SelectedAltitudeIsClampedToFiveDigits) {
    expect_text_cases(talvik(), SELECTED_ALTITUDE_CASES, heap_buffer);
}

TEST(TalvikTexts, SelectedVerticalSpeedKeepsItsSignInsideFiveCharacters) {
    expect_text_cases(talvik(), SELECTED_VERTICAL_SPEED_CASES, heap_buffer);
}

TEST(TalvikTexts, SelectedSpeedShowsThreeDigitsAndUpToFour) {
    expect_text_cases(talvik(), SELECTED_SPEED_CASES, heap_buffer);
}

TEST(TalvikTexts, ModeWordsShowOnlyForExactlyOne) { expect_mode_words(talvik(), heap_buffer); }

TEST(TalvikTexts, LabelsShowWhateverTheyArePassed) { expect_labels(talvik(), heap_buffer); }

TEST(TalvikTexts, AltitudeClampHoldsItsBounds) {
    const double cases[][2] = {
        {99999.0, 99999.0}, {99999.00000000001, 99999.0}, {0.0, 0.0},
        {-0.0, 0.0},        {-4.9e-324, 0.0},            {4.9e-324, 4.9e-324},
    };
    for (const auto& c : cases) EXPECT_EQ(clamp_selected_altitude(c[0]), c[1]) << c[0];
    EXPECT_EQ(clamp_selected_altitude(NOT_A_NUMBER), 0.0);
}

TEST(TalvikUpdate, TextsFollowTheirVariables) {
    ImportTable.panels.import_ptr = fake::reset({350, 83});
    expect_texts_follow_their_variables(talvik());
}

// The speed readout shows what it is passed, the first variable; the second one
// in its record never changes the text.
TEST(TalvikUpdate, SpeedIgnoresItsSecondVariable) {
    ImportTable.panels.import_ptr = fake::reset({350, 83});
    talvik_header.install_routine(nullptr);
    for (double second : {0.0, 999.0, -1.0, NOT_A_NUMBER}) {
        fake::host().variables = {{116, 210.0}, {118, second}};
        talvik_header.update_routine();
        EXPECT_STREQ(selected_speed_text.text, "210") << "variable 118 at " << second;
        EXPECT_EQ(selected_speed_text.string_value, 210.0);
    }
    talvik_header.kill_routine();
}

}  // namespace
