// Needles that follow their value at their rate_limit: the step rule, then a
// fixture needle over cycles with the movement switched on and off.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixture_gauges.h"
#include "needle_motion.h"
#include "session.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

TEST(NeedleMotion, EachCycleCoversOneNthOfTheWay) {
    const struct {
        double shown, target;
        int32_t rate_limit;
        double next;
        // clang-format off
    } cases[] = {
        {0, 100, 4, 25},      {25, 100, 4, 43.75}, {100, 0, 4, 75},  {-20, 20, 2, 0},
        {0, 100, 1, 100},     {0, 100, 0, 100},    {0, 100, -3, 100},  // at once
        {0, NaN, 4, NaN},     {NaN, 50, 4, 50},    {0, INF, 4, INF},   {INF, 3, 4, 3},
    };
    // clang-format on
    for (const auto& c : cases) {
        const double next = host::rate_limited_value(c.shown, c.target, c.rate_limit);
        if (std::isnan(c.next)) {
            EXPECT_TRUE(std::isnan(next)) << c.shown << " -> " << c.target;
        } else {
            EXPECT_EQ(next, c.next) << c.shown << " -> " << c.target << " at " << c.rate_limit;
        }
    }
}

struct NeedleMotionSession : testing::Test {
    fixture::Platform platform;
    std::unique_ptr<host::Session> session;
    void SetUp() override {
        fixture::reset();
        host::HostOptions options;
        options.font_dirs = {};
        options.rate_limit = true;
        session = std::make_unique<host::Session>(platform, options);
    }
    void TearDown() override {
        session.reset();
        fixture::reset();
    }
};

double turn(double degrees) { return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0); }

// The dial's needle turns from 180 degrees (value 0, its rest) through 270
// (50) to 360 (100). With rate_limit 4 and the value at 100 it shows 25, 43.75,
// 57.8125, 68.359375 ... while `expect needle` still reads the callback's 100.
TEST_F(NeedleMotionSession, FixtureNeedleOverCycles) {
    fixture::dial_needle.rate_limit = 4;
    const host::ModuleId m = session->load_module("dial.gau");
    const host::GaugeId g = session->place_gauge(m, "Dial");
    session->set_variable(10, 100.0);
    const double expected_degrees[] = {225.0, 258.75, 284.0625, 303.046875};
    for (double expected : expected_degrees) {
        session->run_cycles(1);
        const host::ElementInfo needle = session->element(g, 1);
        EXPECT_EQ(needle.value, 100.0);
        EXPECT_NEAR(turn(needle.degrees), expected, 1e-9);
    }
    // It settles on the target and stays there exactly.
    session->run_cycles(60);
    EXPECT_NEAR(turn(session->element(g, 1).degrees), 0.0, 1e-9);
    const double settled = session->element(g, 1).degrees;
    session->run_cycles(1);
    EXPECT_EQ(session->element(g, 1).degrees, settled);

    // Switched off, the needle shows its value at the next cycle.
    session->set_variable(10, 50.0);
    session->set_rate_limit(false);
    session->run_cycles(1);
    EXPECT_NEAR(turn(session->element(g, 1).degrees), 270.0, 1e-9);
}

// Switched off halfway, with the value unchanged since, the needle shows its
// value at the next cycle: a direction kept for the same value must be the
// value's own, not one on the way. Switched on again, it stays there.
TEST_F(NeedleMotionSession, SwitchedOffHalfwayTheSameValueIsShownAtOnce) {
    fixture::dial_needle.rate_limit = 4;
    const host::ModuleId m = session->load_module("dial.gau");
    const host::GaugeId g = session->place_gauge(m, "Dial");
    session->set_rate_limit(false);
    session->set_variable(10, 50.0);
    session->run_cycles(1);
    EXPECT_NEAR(turn(session->element(g, 1).degrees), 270.0, 1e-9);
    session->set_rate_limit(true);
    session->set_variable(10, 100.0);
    session->run_cycles(2);
    EXPECT_NEAR(turn(session->element(g, 1).degrees), 309.375,
                1e-9);  // 50, 62.5, 71.875: on the way
    session->set_rate_limit(false);
    session->run_cycles(1);
    EXPECT_NEAR(turn(session->element(g, 1).degrees), 0.0, 1e-9);
    session->set_variable(10, 50.0);
    session->run_cycles(1);
    session->set_variable(10, 100.0);
    session->set_rate_limit(true);
    session->run_cycles(1);  // from 50 again
    EXPECT_NEAR(turn(session->element(g, 1).degrees), 292.5, 1e-9);
    session->set_rate_limit(false);
    session->set_variable(10, 50.0);
    session->run_cycles(1);
    EXPECT_NEAR(turn(session->element(g, 1).degrees), 270.0, 1e-9);
}

TEST_F(NeedleMotionSession, RateLimitZeroOrOneMovesAtOnce) {
    for (int32_t limit : {0, 1, -3}) {
        SCOPED_TRACE(limit);
        fixture::dial_needle.rate_limit = limit;
        const host::ModuleId m = session->load_module("dial.gau");
        const host::GaugeId g = session->place_gauge(m, "Dial");
        session->set_variable(10, 50.0);
        session->run_cycles(1);
        EXPECT_NEAR(turn(session->element(g, 1).degrees), 270.0, 1e-9);
        session->unload_module(m);
    }
}

}  // namespace
