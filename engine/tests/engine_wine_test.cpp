// The built engine.gau, loaded for real: its records as a host reads them, each
// gauge's routines and what each gauge shows, against the fake host table and
// with the values the native tests expect.

#include <gtest/gtest.h>

#include "engine_cases.h"
#include "engine_record_checks.h"
#include "export_checks.h"
#include "fake_panels.h"
#include "loaded_module.h"

namespace {

using namespace engine_cases;
using namespace engine_checks;

TEST(EngineModule, ExportsTwelveGaugesInOrderAndAnEmptyImportTable) {
    std::vector<std::string> names;
    for (const auto& gauge : GAUGES) names.push_back(gauge.name);
    expect_standard_exports(module_under_test(), names);
}

TEST(EngineModule, RecordsMatchTheGaugeTables) {
    const std::vector<GAUGEHDR*> gauges = module_under_test().gauges();
    ASSERT_EQ(gauges.size(), 12u);
    for (size_t i = 0; i < 12; ++i) expect_gauge_records(gauges[i], GAUGES[i]);
}

TEST(EngineModule, EachGaugeHasItsOwnCopies) {
    const std::vector<GAUGEHDR*> gauges = module_under_test().gauges();
    ASSERT_EQ(gauges.size(), 12u);
    expect_no_records_shared_between_gauges(gauges, GAUGES);
}

TEST(EngineModule, EachGaugesRoutinesActOnItsOwnRoot) {
    for (GAUGEHDR* g : module_under_test().gauges()) expect_routines_act_on_own_root(g);
}

TEST(EngineModule, ShowTheirValuesThroughTheHostsUpdate) {
    const std::vector<GAUGEHDR*> gauges = module_under_test().gauges();
    ASSERT_EQ(gauges.size(), 12u);
    for (size_t i = 0; i < 12; ++i) expect_gauge_shows_its_values(gauges[i], GAUGES[i]);
}

}  // namespace
