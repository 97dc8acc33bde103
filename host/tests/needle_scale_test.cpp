#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "needle_scale.h"

namespace {

using host::direction_degrees;
using host::fill_scale_degrees;
using host::scale_degrees;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

TEST(DirectionDegrees, ClockwiseFromTheRightOnTheScreen) {
    const PIXPOINT pivot{50, 50};
    EXPECT_DOUBLE_EQ(direction_degrees(pivot, {60, 50}), 0.0);
    EXPECT_DOUBLE_EQ(direction_degrees(pivot, {50, 60}), 90.0);   // down
    EXPECT_DOUBLE_EQ(direction_degrees(pivot, {40, 50}), 180.0);  // left
    EXPECT_DOUBLE_EQ(direction_degrees(pivot, {50, 40}), -90.0);  // up
    EXPECT_DOUBLE_EQ(direction_degrees(pivot, {60, 60}), 45.0);
}

// A dial whose values rise clockwise from the left over the top to the right,
// as most of the gauges have it.
struct RisingDial : testing::Test {
    NONLINEARITY scale[3] = {{{0, 50}, 0, 0}, {{50, 0}, 50, 0}, {{100, 50}, 100, 0}};
    void SetUp() override { fill_scale_degrees(scale, 3, {50, 50}); }
};

TEST_F(RisingDial, DegreesAreUnwrappedAlongTheTable) {
    EXPECT_DOUBLE_EQ(scale[0].degrees, 180.0);
    EXPECT_DOUBLE_EQ(scale[1].degrees, 270.0);
    EXPECT_DOUBLE_EQ(scale[2].degrees, 360.0);
}

TEST_F(RisingDial, ValuesAtBetweenAndBeyondTheEntries) {
    const struct {
        double value;
        double degrees;
        // clang-format off
    } cases[] = {
        {0, 180},     {50, 270},  {100, 360},       // at entries
        {25, 225},    {75, 315},  {10, 198},        // between: linear in the angle
        {-1, 180},    {-1e9, 180}, {-INF, 180},     // held at the first entry
        {101, 360},   {1e300, 360}, {INF, 360},     // held at the last
        {NaN, 180},                                 // at rest
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(scale_degrees(scale, 3, c.value), c.degrees) << "value " << c.value;
    }
}

// A falling table whose first two entries share one point, like an oil
// temperature needle's: 141 and 125 both point at the same mark.
TEST(FallingScale, SharedPointAndFallingValues) {
    NONLINEARITY scale[] = {
        {{80, 0}, 141, 0}, {{80, 0}, 125, 0}, {{100, 40}, 100, 0}, {{40, 100}, 0, 0}};
    fill_scale_degrees(scale, 4, {40, 40});
    const double mark = scale[0].degrees;
    EXPECT_DOUBLE_EQ(scale[1].degrees, mark);
    EXPECT_DOUBLE_EQ(scale_degrees(scale, 4, 141), mark);
    EXPECT_DOUBLE_EQ(scale_degrees(scale, 4, 133), mark);
    EXPECT_DOUBLE_EQ(scale_degrees(scale, 4, 125), mark);
    EXPECT_DOUBLE_EQ(scale_degrees(scale, 4, 500), mark);             // beyond the (high) first end
    EXPECT_DOUBLE_EQ(scale_degrees(scale, 4, -5), scale[3].degrees);  // beyond the low end
    EXPECT_DOUBLE_EQ(scale_degrees(scale, 4, 50), (scale[2].degrees + scale[3].degrees) / 2);
    EXPECT_DOUBLE_EQ(scale_degrees(scale, 4, 112.5), (scale[1].degrees + scale[2].degrees) / 2);
}

// Both ends of a full-circle dial meet on the right: the table must not wrap
// the needle the long way round between neighbouring entries.
TEST(WrappingScale, NeighboursTurnTheShortWay) {
    NONLINEARITY scale[] = {{{133, 80}, -6000, 0}, {{11, 71}, 0, 0}, {{133, 63}, 6000, 0}};
    // A coarse table only to show the unwrapping: -6000 below right, 0 left, +6000 above right.
    fill_scale_degrees(scale, 3, {72, 72});
    EXPECT_GT(scale[1].degrees, scale[0].degrees);
    EXPECT_GT(scale[2].degrees, scale[1].degrees);
    EXPECT_LT(scale[2].degrees - scale[0].degrees, 360.0);
}

TEST(DegenerateScale, EmptySingleAndRepeatedValues) {
    EXPECT_EQ(scale_degrees(nullptr, 0, 5), 0.0);
    NONLINEARITY one[] = {{{0, 10}, 3, 0}};
    fill_scale_degrees(one, 1, {10, 10});
    EXPECT_DOUBLE_EQ(scale_degrees(one, 1, 99), 180.0);
    NONLINEARITY repeated[] = {{{0, 10}, 0, 0}, {{10, 0}, 0, 0}, {{20, 10}, 10, 0}};
    fill_scale_degrees(repeated, 3, {10, 10});
    EXPECT_TRUE(std::isfinite(scale_degrees(repeated, 3, 0)));
    EXPECT_DOUBLE_EQ(scale_degrees(repeated, 3, 5),
                     (repeated[1].degrees + repeated[2].degrees) / 2);
}

}  // namespace
