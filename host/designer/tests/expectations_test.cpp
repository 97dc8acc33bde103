/*
 * Tests the check() overloads, one for each kind of expect command, by handing them a found value
 * directly, with no panel or script running. A check gives back nothing when the expectation holds
 * and the failure text otherwise; message() flattens both into one string, so each case compares a
 * single value. The numeric kinds run from tables, the others from single lines.
 */
#include "expectations.h"

#include "error.h"

#include <gtest/gtest.h>

#include <limits>

namespace designer {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// An empty optional becomes "holds", so a check that wrongly passes shows up as plainly as one
// with the wrong wording.
std::string message(std::optional<std::string> failure) { return failure.value_or("holds"); }

TEST(Expectations, TextMatchesExactlyAndShowsWhatWasFound) {
    // Blanks count at both ends: "HDG " fails against "HDG", and "AP" against " AP".
    ExpectText hdg{{"talvik", 6}, "HDG"};
    EXPECT_EQ(message(check(hdg, "HDG")), "holds");
    EXPECT_EQ(message(check(hdg, "   ")), "expected text \"HDG\", found \"   \"");
    EXPECT_EQ(message(check(hdg, "HDG ")), "expected text \"HDG\", found \"HDG \"");
    EXPECT_EQ(message(check(ExpectText{{"talvik", 5}, " AP"}, "AP")),
              "expected text \" AP\", found \"AP\"");
    // Bytes a readout should never hold are shown, not printed raw.
    EXPECT_EQ(message(check(hdg, std::string_view("H\0G\xff", 4))),
              "expected text \"HDG\", found \"H\\x00G\\xff\"");
}

TEST(Expectations, LocatedMessageNamesScriptAndLine) {
    // Dereferencing the result relies on this check failing, which it does: the found text is
    // three blanks.
    const host::Error stop{.file = "hdg.script",
                           .line = 9,
                           .message = *check(ExpectText{{"talvik", 6}, "HDG"}, "   ")};
    EXPECT_EQ(host::format_error(stop), "hdg.script:9: expected text \"HDG\", found \"   \"");
}

TEST(Expectations, PictureNumberOrNone) {
    ExpectPicture lit{{"ZEL10 Autopilot Panel", 1}, 1};
    ExpectPicture dark{{"throttlearm", 1}, std::nullopt};
    EXPECT_EQ(message(check(lit, 1)), "holds");
    EXPECT_EQ(message(check(lit, 0)), "expected picture 1, found 0");
    EXPECT_EQ(message(check(lit, std::nullopt)), "expected picture 1, found none");
    EXPECT_EQ(message(check(dark, std::nullopt)), "holds");
    // Picture 0 is a real picture, so finding it is not the same as finding none.
    EXPECT_EQ(message(check(dark, 0)), "expected picture none, found 0");
}

// One row of the needle and angle tables; message is the complete failure text, or "holds".
struct NumberCase {
    double expected;
    double tolerance;
    double found;
    const char* message;
};

// The tolerance is inclusive: 750.5 is exactly 0.5 away and holds, 749.4 is 0.6 away and fails.
// NaN matches NaN but no number, however wide the tolerance. Infinity must match itself although
// inf - inf is NaN, so a comparison by difference alone would fail that row.
const NumberCase needle_cases[] = {
    {750, 0, 750, "holds"},
    {750, 0, 750.0000001, "expected needle value 750, found 750.0000001"},
    {750, 0.5, 750.5, "holds"},
    {750, 0.5, 749.4, "expected needle value 750 within 0.5, found 749.4"},
    {nan, 0, nan, "holds"},
    {0, 100, nan, "expected needle value 0 within 100, found nan"},
    {nan, 1, 0, "expected needle value nan within 1, found 0"},
    {inf, 0, inf, "holds"},
    {inf, 1, -inf, "expected needle value inf within 1, found -inf"},
};

TEST(Expectations, NeedleValuesWithinTolerance) {
    for (const NumberCase& c : needle_cases) {
        EXPECT_EQ(
            message(check(ExpectNeedle{{"ITT1_Indicator", 1}, c.expected, c.tolerance}, c.found)),
            c.message)
            << c.expected << " " << c.found;
    }
}

// The shorter way round decides: 1 and 359 are 358 apart as numbers but 2 as angles, and -179 to
// 180 is 1, not 359. From 1 to 357 is 4, which is beyond a tolerance of 2.
const NumberCase angle_cases[] = {
    {90, 1, 90.9, "holds"},
    {90, 1, 91.5, "expected needle angle 90 within 1, found 91.5"},
    {90, 1, 88.5, "expected needle angle 90 within 1, found 88.5"},  // low as well as high
    {1, 2, 357, "expected needle angle 1 within 2, found 357"},
    {1, 2, 359, "holds"},  // round the circle, not 358 apart
    {-179, 2, 180, "holds"},
    {0, 0, 360, "holds"},
    {0, 5, 180, "expected needle angle 0 within 5, found 180"},
    {0, 5, nan, "expected needle angle 0 within 5, found nan"},
};

TEST(Expectations, NeedleAnglesCompareRoundTheCircle) {
    for (const NumberCase& c : angle_cases) {
        // The message gives the found angle as it came, 357 and not -3, so it can be compared with
        // what the needle reported.
        EXPECT_EQ(message(check(ExpectAngle{{"ZEL CLIMB", 1}, c.expected, c.tolerance}, c.found)),
                  c.message)
            << c.expected << " " << c.found;
    }
}

TEST(Expectations, VariableValue) {
    EXPECT_EQ(message(check(ExpectVariable{65, 256, 0}, 256)), "holds");
    // With a tolerance of 0 the message leaves out the "within" part.
    EXPECT_EQ(message(check(ExpectVariable{65, 256, 0}, 255)),
              "expected variable 65 = 256, found 255");
    EXPECT_EQ(message(check(ExpectVariable{109, 1500, 10}, 1515)),
              "expected variable 109 = 1500 within 10, found 1515");
}

TEST(Expectations, EventsInTheOrderSent) {
    const uint32_t hdg[] = {0x10106};
    const uint32_t two[] = {0x10164, 0x10165};
    const uint32_t swapped[] = {0x10165, 0x10164};
    EXPECT_EQ(message(check(ExpectEvents{{0x10106}}, hdg)), "holds");
    // An empty list is an expectation of its own: it holds when nothing was sent and fails on any
    // event.
    EXPECT_EQ(message(check(ExpectEvents{}, {})), "holds");
    EXPECT_EQ(message(check(ExpectEvents{{0x10106}}, {})), "expected events 0x10106, found none");
    EXPECT_EQ(message(check(ExpectEvents{}, hdg)), "expected events none, found 0x10106");
    EXPECT_EQ(message(check(ExpectEvents{{0x10164, 0x10165}}, swapped)),
              "expected events 0x10164 0x10165, found 0x10165 0x10164");
    // The list must match in full; a right beginning followed by an extra event fails.
    EXPECT_EQ(message(check(ExpectEvents{{0x10164}}, two)),
              "expected events 0x10164, found 0x10164 0x10165");
}

// The values that mean nothing, 0 for a help id and -1 for a cursor, are printed as "none" on
// either side of the message. The point can stay empty because the found value is passed in
// already looked up.
TEST(Expectations, HelpIdAndCursor) {
    EXPECT_EQ(message(check(ExpectHelp{{}, 0xa439}, 0xa439)), "holds");
    EXPECT_EQ(message(check(ExpectHelp{{}, 0xa439}, 0)), "expected help 0xa439, found none");
    EXPECT_EQ(message(check(ExpectHelp{{}, 0}, 0xab4e)), "expected help none, found 0xab4e");
    EXPECT_EQ(message(check(ExpectCursor{{}, 5}, 5)), "holds");
    EXPECT_EQ(message(check(ExpectCursor{{}, 5}, -1)), "expected cursor 5, found none");
    EXPECT_EQ(message(check(ExpectCursor{{}, -1}, 2)), "expected cursor none, found 2");
}

}  // namespace
}  // namespace designer
