// The host's own code, built for Windows, driving the shipped modules under
// Wine: loading and refusing files, and the vertical speed indicator drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "needle_scale.h"
#include "shipped_module.h"

namespace {

using host_test::ShippedModule;

// ---- refusing files that are not gauge modules ----

std::string refusal(const std::string& path) {
    // Each call has its own platform and session, so one refused file cannot affect the next. The
    // platform is declared first and therefore outlives the session that was given it.
    host::Win32Platform platform;
    host::Session session(platform);
    try {
        session.load_module(path);
    } catch (const host::Error& e) {
        return host::format_error(e);
    }
    // Matches none of the expected messages, so a file that loads without an error fails its case.
    return "(accepted)";
}

TEST(Loading, FilesThatAreNotGaugeModulesAreRefusedByName) {
    const std::string text_file = host_test::scratch_dir() + "/not-a-dll.gau";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // and closed before anything tries to load it.
    std::ofstream(text_file) << "this is not a DLL\n";
    const std::string no_exports = host_test::test_dll_dir() + "/no_exports.gau";
    const std::string wrong_id = host_test::test_dll_dir() + "/wrong_id.gau";
    const std::string missing = host_test::scratch_dir() + "/missing.gau";
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {text_file, text_file + ": cannot be loaded: it is not a 32-bit Windows DLL"},
        {no_exports,
         no_exports + ": not a gauge module: it exports neither Linkage nor ImportTable"},
        {wrong_id, wrong_id + ": not a gauge module: its module id is 0x12, not 0x13"},
        {missing, missing + ": cannot be loaded: no such file"},
    };
    for (const auto& c : cases) {
        const std::string got = refusal(c.path);
        // Only the start is compared, which lets a message go on with further detail. One that is
        // too short still fails, and the full text is printed.
        EXPECT_EQ(got.substr(0, c.message.size()), c.message) << got;
    }
}

TEST(Loading, UnknownGaugeNameListsTheGauges) {
    ShippedModule climb("climb");
    try {
        climb.place("ZEL DESCENT");
        // Reached only when place() returns instead of throwing; without it the test would pass
        // with no error at all.
        ADD_FAILURE() << "an unknown gauge was placed";
    } catch (const host::Error& e) {
        // Here the whole message is compared, including the list of gauges at its end.
        EXPECT_EQ(host::format_error(e),
                  host_test::module_file("climb") +
                      " has no gauge \"ZEL DESCENT\"; its gauges are \"ZEL CLIMB\"");
    }
}

// ---- the vertical speed indicator ----

constexpr PIXPOINT CLIMB_PIVOT{72, 72};
// Feet per minute in one raw unit of variable 65, which is 1/256 metre per second: about 0.769. So
// 256 raw units are 196.85 feet per minute, and 1000 feet per minute are 1300.48 raw units.
constexpr double FPM_PER_RAW = 60.0 / 0.3048 / 256.0;

bool needle_white(host::Pixel p) { return p.r > 170 && p.g > 170 && p.b > 170; }

// Counts the pixels of exactly the flag's red in columns 93 to 110 and rows 67 to 75. Each match
// adds 1, so a full flag gives 18 * 9 = 162 and a hidden one 0.
int red_flag_pixels(const host::Image& img) {
    int red = 0;
    for (int y = 67; y < 67 + 9; ++y) {
        for (int x = 93; x < 93 + 18; ++x) red += img.at(x, y) == host::opaque(189, 45, 45);
    }
    return red;
}

// The same direction may be written two ways: 180.94 and -179.06 differ by 360, which fmod turns
// into 0. The zero mark lies near that seam, so a plain difference could fail there.
double turn_between(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return std::fabs(d);
}

TEST(Climb, PoweredNeedlePointsAtTheMarkOfItsVerticalSpeed) {
    ShippedModule climb("climb");
    const host::GaugeId g = climb.place("ZEL CLIMB");
    // The pivot and the marks are pixels of a gauge 147 wide; at another size they would all be
    // off, so the test stops.
    ASSERT_EQ(climb.session->gauge_size(g).x, 147);
    const struct {
        double fpm;
        PIXPOINT mark;  // the scale point of that value
        const char* picture;
    } cases[] = {
        {0, {11, 71}, "climb-level"},           {1000, {28, 31}, "climb-up-1000"},
        {-2000, {67, 132}, "climb-down-2000"},  {4000, {120, 33}, "climb-up-4000"},
        {9000, {133, 63}, "climb-beyond-6000"},  // held at the end of the dial
    };
    // Gives the instrument power; without it the needle would rest at zero and the red flag would
    // show, as the unpowered test expects.
    climb.session->set_variable(364, 1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        climb.session->set_variable(65, c.fpm / FPM_PER_RAW);
        climb.session->run_cycles(2);
        climb.save(g, c.picture);
        const host::ElementInfo needle = climb.session->element(g, 1);
        // Element 1 is taken by its index, so its kind is confirmed before its angle is read.
        ASSERT_EQ(needle.kind, ELEMENT_TYPE_NEEDLE);
        const double want = host::direction_degrees(CLIMB_PIVOT, c.mark);
        EXPECT_LT(turn_between(needle.degrees, want), 0.01) << needle.degrees << " vs " << want;
        const double r = want * std::numbers::pi / 180.0;
        const host::Image& img = climb.session->gauge_image(g);
        // Three points along the wanted direction, so that the needle must really be drawn there
        // and not only report the angle.
        for (double along : {14.0, 24.0, 34.0}) {
            const int x = CLIMB_PIVOT.x + static_cast<int>(std::lround(along * std::cos(r)));
            const int y = CLIMB_PIVOT.y + static_cast<int>(std::lround(along * std::sin(r)));
            EXPECT_TRUE(needle_white(img.at(x, y))) << "pixel " << x << "," << y << " at " << along;
        }
        EXPECT_EQ(red_flag_pixels(img), 0);
        EXPECT_EQ(img.at(101, 71), host::opaque(0, 0, 0));  // the empty window, drawn black
    }
}

TEST(Climb, BetweenMarksTheNeedleIsBetweenTheirDirections) {
    ShippedModule climb("climb");
    const host::GaugeId g = climb.place("ZEL CLIMB");
    climb.session->set_variable(576, -1.0);  // the third power condition alone
    climb.session->set_variable(65, 256);    // 196.85 feet per minute
    climb.session->run_cycles(1);
    const double at100 = host::direction_degrees(CLIMB_PIVOT, {12, 67});
    const double at300 = host::direction_degrees(CLIMB_PIVOT, {14, 58});
    const double shown = climb.session->element(g, 1).degrees;
    // The needle moves evenly between marks: (196.85 - 100) / 200 is 0.484, so of the 8.81 degrees
    // from the 100 mark to the 300 mark it has gone about 4.26. Both marks lie on the same side of
    // the half turn, so their directions can be subtracted directly.
    const double t = (196.85039370078738 - 100.0) / 200.0;
    EXPECT_LT(turn_between(shown, at100 + t * (at300 - at100)), 0.01);
}

TEST(Climb, UnpoweredShowsTheRedFlagAndTheNeedleAtZero) {
    ShippedModule climb("climb");
    const host::GaugeId g = climb.place("ZEL CLIMB");
    // A climb that would move a powered needle well away from zero, so that the needle at zero
    // below can only come from the lack of power.
    climb.session->set_variable(65, 1500 / FPM_PER_RAW);  // climbing, but no power
    climb.session->run_cycles(2);
    climb.save(g, "climb-unpowered");
    const host::Image& img = climb.session->gauge_image(g);
    // The full area of the window: the flag must fill it without a gap.
    EXPECT_EQ(red_flag_pixels(img), 18 * 9);
    EXPECT_EQ(climb.session->element(g, 2).picture, 1);
    // The point (11, 71) is the mark of 0 feet per minute in the powered test.
    EXPECT_LT(turn_between(climb.session->element(g, 1).degrees,
                           host::direction_degrees(CLIMB_PIVOT, {11, 71})),
              0.01);
    // Power returns: the flag goes at the next cycle.
    climb.session->set_variable(364, 1.0);
    climb.session->run_cycles(1);
    EXPECT_EQ(red_flag_pixels(climb.session->gauge_image(g)), 0);
}

TEST(Climb, TakesNoClicks) {
    ShippedModule climb("climb");
    climb.place("ZEL CLIMB");
    // The point is the needle's pivot, in the middle of the instrument.
    EXPECT_FALSE(climb.session->click(72, 72));
    EXPECT_EQ(climb.session->at_point(72, 72).help_id, 0u);
    EXPECT_TRUE(climb.session->events_since_last_check().empty());
}

}  // namespace
