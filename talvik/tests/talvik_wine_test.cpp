// The built talvik.gau, loaded for real: its records as a host reads them, its
// lifecycle, and its text callbacks called through the records with the values
// the native tests expect. Each text buffer ends where a no-access page begins,
// so a callback writing past its max_chars + 1 bytes faults.

#include <windows.h>

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "export_checks.h"
#include "loaded_module.h"
#include "talvik_cases.h"
#include "talvik_record_checks.h"
#include "talvik_text_checks.h"

namespace {

constexpr DWORD PAGE = 4096;

char* buffer_before_a_guard_page(uint32_t size) {
    static char* pages = [] {
        auto* p = static_cast<char*>(VirtualAlloc(nullptr, 2 * PAGE, MEM_RESERVE | MEM_COMMIT,
                                                  PAGE_READWRITE));
        DWORD previous = 0;
        if (p == nullptr || !VirtualProtect(p + PAGE, PAGE, PAGE_NOACCESS, &previous)) {
            ADD_FAILURE() << "no guard page";
        }
        return p;
    }();
    return pages + PAGE - size;
}

GAUGEHDR* talvik() { return module_under_test().gauge("talvik"); }

TEST(TalvikModule, ExportsOneGaugeAndAnEmptyImportTable) {
    expect_standard_exports(module_under_test(), {"talvik"});
}

TEST(TalvikModule, RecordsMatchTheGaugeTables) { expect_talvik_records(talvik()); }

TEST(TalvikModule, LifecycleHandsTheHostItsRootAndMouseList) { expect_talvik_lifecycle(talvik()); }

TEST(TalvikModule, SelectedAltitudeIsClampedToFiveDigits) {
    expect_text_cases(talvik(), SELECTED_ALTITUDE_CASES, buffer_before_a_guard_page);
}

TEST(TalvikModule, SelectedVerticalSpeedKeepsItsSignInsideFiveCharacters) {
    expect_text_cases(talvik(), SELECTED_VERTICAL_SPEED_CASES, buffer_before_a_guard_page);
}

TEST(TalvikModule, SelectedSpeedShowsThreeDigitsAndUpToFour) {
    expect_text_cases(talvik(), SELECTED_SPEED_CASES, buffer_before_a_guard_page);
}

TEST(TalvikModule, ModeWordsShowOnlyForExactlyOne) {
    expect_mode_words(talvik(), buffer_before_a_guard_page);
}

TEST(TalvikModule, LabelsShowWhateverTheyArePassed) {
    expect_labels(talvik(), buffer_before_a_guard_page);
}

TEST(TalvikModule, TextsFollowTheirVariables) { expect_texts_follow_their_variables(talvik()); }

}  // namespace
