// The built modepanel.gau, loaded for real: its records as a host reads them, its
// lifecycle, and the three lamp toggles called through the mouse list's own
// pointers, with the values the native tests expect.

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "export_checks.h"
#include "loaded_module.h"
#include "modepanel_cases.h"
#include "modepanel_record_checks.h"

namespace {

GAUGEHDR* panel() { return module_under_test().gauge("ZEL10 Autopilot Panel"); }

void nothing_more() {}

TEST(ModepanelModule, ExportsOneGaugeAndAnEmptyImportTable) {
    expect_standard_exports(module_under_test(), {"ZEL10 Autopilot Panel"});
}

// Runs before anything clicks: the records as loaded.
TEST(ModepanelModule, RecordsMatchTheGaugeTables) { expect_modepanel_records(panel()); }

TEST(ModepanelModule, LifecycleHandsTheHostItsRootAndMouseList) {
    expect_modepanel_lifecycle(panel());
}

TEST(ModepanelModule, LampsFollowTheirVariables) { expect_lamps_follow_their_variables(panel()); }

TEST(ModepanelModule, TogglesFlipTheirOwnLamp) {
    expect_toggles_flip_their_own_lamp(panel(), modepanel_installed_mouse_list(panel()),
                                       nothing_more);
}

TEST(ModepanelModule, TogglesAreIndependent) {
    expect_toggles_are_independent(panel(), modepanel_installed_mouse_list(panel()),
                                   nothing_more);
}

TEST(ModepanelModule, KeptLampsSurviveKillAndInstall) {
    expect_kept_lamps_survive_kill_and_install(panel(), modepanel_installed_mouse_list(panel()),
                                               nothing_more);
}

}  // namespace
