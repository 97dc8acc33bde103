// The engine gauges natively: their records, their routines and what they show
// through the fake host table.

#include <gtest/gtest.h>

#include "engine.h"
#include "engine_cases.h"
#include "engine_record_checks.h"
#include "fake_panels.h"
#include "module_exports.h"

namespace {

using namespace engine_cases;
using namespace engine_checks;

// The extent of 12 leaves out the null that ends the table, so a loop over the span gets gauge
// headers only.
std::span<GAUGEHDR* const> gauge_table() { return {Linkage.gauge_table, 12}; }

class EngineGauges : public testing::Test {
protected:
    // The gauge routines find the host's table through this pointer, so it must be set before any
    // of them runs. The gauge records are globals that this line does not restore, so a test sets
    // the variables it depends on itself.
    void SetUp() override { ImportTable.panels.import_ptr = fake::reset({250, 250}); }
};

TEST_F(EngineGauges, LinkageListsTheTwelveInOrder) {
    EXPECT_EQ(Linkage.module_id, 0x13u);
    EXPECT_EQ(Linkage.module_flags, 0u);
    EXPECT_EQ(Linkage.module_priority, 0u);
    EXPECT_EQ(Linkage.module_version, 0u);
    EXPECT_EQ(Linkage.gauge_table[12], nullptr);
    for (size_t i = 0; i < 12; ++i) {
        // A fatal assertion, because the next line dereferences the entry.
        ASSERT_NE(Linkage.gauge_table[i], nullptr) << "entry " << i;
        EXPECT_STREQ(Linkage.gauge_table[i]->gauge_name, GAUGES[i].name) << "entry " << i;
    }
    // Names alone would not show which record an entry points at, so two entries are also compared
    // by address.
    EXPECT_EQ(Linkage.gauge_table[0], &itt1_gauge.header);
    EXPECT_EQ(Linkage.gauge_table[9], &oil2_gauge.header);
}

TEST_F(EngineGauges, RecordsMatchTheGaugeTables) {
    for (size_t i = 0; i < 12; ++i) expect_gauge_records(Linkage.gauge_table[i], GAUGES[i]);
}

TEST_F(EngineGauges, EachGaugeHasItsOwnCopies) {
    expect_no_records_shared_between_gauges(gauge_table(), GAUGES);
}

TEST_F(EngineGauges, EachGaugesRoutinesActOnItsOwnRoot) {
    for (GAUGEHDR* g : gauge_table()) expect_routines_act_on_own_root(g);
}

TEST_F(EngineGauges, ShowTheirValuesThroughTheHostsUpdate) {
    for (size_t i = 0; i < 12; ++i) expect_gauge_shows_its_values(Linkage.gauge_table[i], GAUGES[i]);
}

// The callbacks named in the records, kind by kind; engine 1 and 2 share them.
TEST_F(EngineGauges, ElementsNameTheirKindsCallbacks) {
    // A null callback means that the kind has no such element.
    struct Expected {
        Kind kind;
        ElementCallback700 needle;
        ElementCallback700 second_needle;
        ElementCallback700 readout;
    };
    const Expected expected[] = {
        {Kind::itt, itt_needle_cb, nullptr, itt_readout_cb},
        {Kind::ff, ff_needle_cb, nullptr, ff_readout_cb},
        {Kind::trq, trq_needle_cb, nullptr, trq_readout_cb},
        {Kind::rpm, rpm_needle_cb, nullptr, rpm_readout_cb},
        {Kind::oil, oil_temp_needle_cb, oil_press_needle_cb, nullptr},
        {Kind::ft, ft_needle_cb, nullptr, nullptr},
    };
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(GAUGES[i].name);
        // The table holds the gauges in pairs of one kind, so halving the index picks the row:
        // entries 8 and 9 both give row 4, oil. The rows must therefore keep the table's order.
        const Expected& want = expected[i / 2];
        const GaugeElements e = elements_of(Linkage.gauge_table[i], want.kind);
        EXPECT_EQ(e.needle->element_callback, want.needle);
        // Only oil expects a second needle; for the other kinds the pointer is not followed.
        if (want.second_needle) {
            EXPECT_EQ(e.second_needle->element_callback, want.second_needle);
        }
        if (want.readout) {
            EXPECT_EQ(e.readout->element_callback, want.readout);
        }
        if (e.cover) {
            EXPECT_EQ(e.cover->element_callback, cover_icon_cb);
        }
    }
}

// Both fuel temperature gauges read one variable, so they always agree.
TEST_F(EngineGauges, BothFuelTemperatureGaugesShowTheSame) {
    fake::host().variables = {{341, 5.0}};
    for (GAUGEHDR* g : {Linkage.gauge_table[10], Linkage.gauge_table[11]}) {
        // Install comes before update, as in the host's own order; the other stages are not run
        // here.
        g->install_routine(nullptr);
        g->update_routine();
    }
    EXPECT_EQ(ft1_gauge.needle.needle_value, 37.5);
    EXPECT_EQ(ft2_gauge.needle.needle_value, 37.5);
}

// Engine 2's update leaves engine 1's gauge as it was.
TEST_F(EngineGauges, EngineTwoUpdatesOnlyItsOwnGauge) {
    fake::host().variables = {{629, 0.5}, {648, 0.9}};
    trq1_gauge.header.install_routine(nullptr);
    trq2_gauge.header.install_routine(nullptr);
    trq1_gauge.header.update_routine();
    trq2_gauge.header.update_routine();
    // Changed after both gauges have shown their first values and followed by engine 2's update
    // alone. Engine 2 goes from 0.9 to 0.1 and reads 10.0 and "010", while engine 1 must still
    // hold the 50.0 and "050" it got from 0.5.
    fake::host().variables[648] = 0.1;
    trq2_gauge.header.update_routine();
    EXPECT_EQ(trq1_gauge.needle.needle_value, 50.0);
    EXPECT_STREQ(trq1_gauge.readout.text, "050");
    EXPECT_EQ(trq2_gauge.needle.needle_value, 10.0);
    EXPECT_STREQ(trq2_gauge.readout.text, "010");
}

}  // namespace
