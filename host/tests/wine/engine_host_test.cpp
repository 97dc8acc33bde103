// The engine gauges as the host draws them from the shipped engine.gau: needles
// at the marks of their values, the readouts' texts and amber glyphs, the covers
// over the hubs, the help areas, and all twelve gauges placed at once.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "dib.h"
#include "needle_scale.h"
#include "shipped_module.h"

namespace {

using host_test::element_at;
using host_test::ShippedModule;

// Loads a bitmap as the module carries it, with nothing drawn over it, so that a test can hold a
// drawn gauge against its bare dial or cover.
host::Image engine_bitmap(ShippedModule& m, int32_t id) {
    return host_test::shipped_bitmap(m, "engine", id);
}

// The smaller turn between two directions, from 0 to 180. fmod leaves a difference within a turn
// either way, and one step of 360 brings it into half a turn. For 359.995 and 0.002 the difference
// 359.993 becomes -0.007 and the result 0.007, where a plain subtraction would report nearly a
// whole turn.
double turn_between(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return std::fabs(d);
}

// All three channels must exceed 150, so the readouts' amber, with its blue of 4, does not count
// as bright.
bool bright(host::Pixel p) { return p.r > 150 && p.g > 150 && p.b > 150; }

// The pixel nearest to a point at the given distance from the pivot. The sine is added to y, so 90
// degrees leads to larger y: from (123, 129) a distance of 30 gives (153, 129) at 0 degrees and
// (123, 159) at 90.
PIXPOINT along(PIXPOINT pivot, double degrees, double distance) {
    const double r = degrees * std::numbers::pi / 180.0;
    return {pivot.x + static_cast<int32_t>(std::lround(distance * std::cos(r))),
            pivot.y + static_cast<int32_t>(std::lround(distance * std::sin(r)))};
}

// Each pivot serves twice: element_at gets it to find the needle, and direction_degrees gets it to
// work out the wanted angle. The oil gauge has two needles, 36 columns apart on one row, which are
// told apart by their pivots.
constexpr PIXPOINT DIAL_PIVOT{123, 129};
constexpr PIXPOINT OIL_TEMPERATURE_PIVOT{171, 149};
constexpr PIXPOINT OIL_PRESSURE_PIVOT{135, 149};
constexpr PIXPOINT FT_PIVOT{94, 139};

// Where each needle's shaft is in view: past the hub or the cover that hides
// its root, short of its tapered point.
constexpr double DIAL_SHAFT[] = {30, 45, 60};
// These start further out because the cover hides more of this needle. Towards the mark (211, 95)
// a distance of 44 reaches column 197, just past column 195, the last one of the cover's box in
// may_change.
constexpr double OIL_TEMPERATURE_SHAFT[] = {44, 50, 55};
// Towards the mark (64, 149) a distance of 35 reaches column 100, left of the cover, which starts
// at column 107.
constexpr double OIL_PRESSURE_SHAFT[] = {35, 45, 52};
constexpr double FT_SHAFT[] = {25, 40, 55};

// One value of one variable and the scale point its needle must show. The cases hold points read
// off the dial instead of degrees; the test turns pivot and mark into the angle.
struct NeedleCase {
    const char* gauge;
    int32_t background;
    uint32_t variable;
    double value;
    PIXPOINT pivot;
    PIXPOINT mark;  // the scale point the value shows at
    // A reference to one of the shaft arrays above, which live as long as the program. The type
    // fixes the length, so an array of other than three distances does not compile.
    const double (&shaft)[3];
};

// Values beyond a scale's end repeat the end's mark: 1350 is 125 * 10.8, and 141 * 10.8 is
// expected at the same point (211, 95).
const NeedleCase NEEDLE_CASES[] = {
    {"ITT1_Indicator", 4352, 631, 32.0, DIAL_PIVOT, {63, 178}, DIAL_SHAFT},      // 0
    {"ITT1_Indicator", 4352, 631, 2102.0, DIAL_PIVOT, {198, 152}, DIAL_SHAFT},   // 110
    {"ITT1_Indicator", 4352, 631, 2102.01, DIAL_PIVOT, {198, 152}, DIAL_SHAFT},  // held at 110
    {"ITT1_Indicator", 4352, 631, 5000.0, DIAL_PIVOT, {198, 152}, DIAL_SHAFT},  // never towards 120
    {"FF1_Indicator", 4864, 638, 0.0, DIAL_PIVOT, {48, 152}, DIAL_SHAFT},
    {"TRQ1_Indicator", 4608, 629, 1.05, DIAL_PIVOT, {200, 128}, DIAL_SHAFT},
    {"RPM1_Indicator", 5120, 624, 100.0, DIAL_PIVOT, {200, 123}, DIAL_SHAFT},
    {"OIL1_Indicator", 5376, 416, 1350.0, OIL_TEMPERATURE_PIVOT, {211, 95}, OIL_TEMPERATURE_SHAFT},
    {"OIL1_Indicator",
     5376,
     416,
     141 * 10.8,
     OIL_TEMPERATURE_PIVOT,
     {211, 95},
     OIL_TEMPERATURE_SHAFT},
    {"OIL1_Indicator", 5376, 418, 15000.0, OIL_PRESSURE_PIVOT, {64, 149}, OIL_PRESSURE_SHAFT},
    {"FT1_Indicator", 5632, 341, 15.0, FT_PIVOT, {94, 72}, FT_SHAFT},
};

TEST(EngineHost, EachNeedleIsDrawnAtTheMarkOfItsValue) {
    ShippedModule engine("engine");
    for (const NeedleCase& c : NEEDLE_CASES) {
        SCOPED_TRACE(testing::Message()
                     << c.gauge << ", variable " << c.variable << " = " << c.value);
        // Set before the cycle below, since a single cycle has to bring the needle to its mark.
        engine.session->set_variable(c.variable, c.value);
        const host::GaugeId g = engine.place(c.gauge);
        const int needle = element_at(*engine.session, g, ELEMENT_TYPE_NEEDLE, c.pivot);
        // The result is used as an element index below, so a needle that was not found ends the
        // test here.
        ASSERT_GE(needle, 0);
        engine.session->run_cycles(1);

        // For the pivot (123, 129) and the mark (198, 152) this is atan(23 / 75), about 17.05
        // degrees.
        const double want = host::direction_degrees(c.pivot, c.mark);
        const double drawn = engine.session->element(g, needle).degrees;
        EXPECT_LT(turn_between(drawn, want), 0.01) << drawn << " vs " << want;
        const host::Image& img = engine.session->gauge_image(g);
        const host::Image dial = engine_bitmap(engine, c.background);
        // The same coordinates are read from both images below, which only makes sense when the
        // drawn gauge has the size of its dial.
        ASSERT_EQ(dial.width, img.width);
        for (double distance : c.shaft) {
            // The wanted angle is used, not the drawn one, so the pixels test the drawing
            // independently of the reported degrees. At 17.05 degrees and distance 30 the point is
            // (152, 138).
            const PIXPOINT p = along(c.pivot, want, distance);
            EXPECT_TRUE(bright(img.at(p.x, p.y))) << "no needle at " << p.x << "," << p.y;
            // The counter-check: where the bare dial was bright already, the check above would
            // pass without any needle.
            EXPECT_FALSE(bright(dial.at(p.x, p.y)))
                << "the dial itself is bright at " << p.x << "," << p.y;
        }
        // All cases share one module and session, so each clears up after itself. Without the
        // reset below, the oil pressure case would run with the temperature variable still at 141
        // * 10.8.
        engine.session->remove_gauge(g);
        engine.session->set_variable(c.variable, 0.0);
    }
}

// ---- readouts ----

constexpr host::Pixel AMBER = host::opaque(246, 146, 4);
// Columns 84 to 163 and rows 179 to 205 of the gauge. Its corner is also the position by which the
// readout test finds the text element.
constexpr host::Rect READOUT_BOX{84, 179, 80, 27};

// Glyph edges blend the amber into the readout window; their cores are the
// amber itself.
bool amber_tinted(host::Pixel p) { return p.r > 60 && p.r > 2 * p.b + 20 && p.g > p.b; }

// The right and bottom limits are exclusive: column 163 and row 205 are inside, column 164 and row
// 206 are not.
bool in_readout(int x, int y) {
    return x >= READOUT_BOX.x && x < READOUT_BOX.x + READOUT_BOX.width && y >= READOUT_BOX.y &&
           y < READOUT_BOX.y + READOUT_BOX.height;
}

struct Ink {
    bool amber = false;              // a pixel of exactly the readout's colour in the box
    bool amber_outside = false;      // ... or outside it
    // The starting values mean that no tinted row was found, and any real row replaces both. The
    // height is then far below zero and would pass as a thin stroke, so it means something only
    // together with the amber flag. Exact amber also counts as tinted, so once that flag is set
    // the height is at least 1.
    int top = 1 << 20, bottom = -1;  // the rows of the box tinted by the glyphs
    // Both rows are included: rows 185 to 195 give 11.
    int height() const { return bottom - top + 1; }
};

// Goes over the whole image once. Inside the box it looks for exact amber and gathers the rows of
// tinted pixels; outside it only exact amber counts, so a merely similar colour on the dial raises
// no alarm.
Ink readout_ink(const host::Image& img) {
    Ink ink;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const host::Pixel p = img.at(x, y);
            if (!in_readout(x, y)) {
                ink.amber_outside = ink.amber_outside || p == AMBER;
                continue;
            }
            ink.amber = ink.amber || p == AMBER;
            if (amber_tinted(p)) {
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

TEST(EngineHost, ReadoutsShowTheirTextInAmberInsideTheBox) {
    ShippedModule engine("engine");
    const struct {
        const char* gauge;
        uint32_t variable;
        double value;
        // Fractions are cut off, not rounded: 1000 * 0.4535924 is 453.59 and shows as 0453, and
        // 99.9 shows as 099.
        const char* text;
        // Set where the value does not fit the readout: 1000.0 needs more than three digits, and
        // 22046.3 * 0.4535924 is about 10000.03, which needs more than four.
        bool dashes;
    } cases[] = {
        {"ITT1_Indicator", 631, 1697.0, "035", false},
        {"FF1_Indicator", 638, 1000.0, "0453", false},
        {"TRQ1_Indicator", 629, 0.85, "085", false},
        {"RPM1_Indicator", 624, 99.9, "099", false},
        {"RPM1_Indicator", 624, 1000.0, "---", true},
        {"FF1_Indicator", 638, 22046.3, "----", true},
        {"ITT1_Indicator", 631, -4726.0, "---", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.gauge << ", variable " << c.variable << " = " << c.value);
        engine.session->set_variable(c.variable, c.value);
        const host::GaugeId g = engine.place(c.gauge);
        const int readout = element_at(*engine.session, g, ELEMENT_TYPE_STRING, {84, 179});
        ASSERT_GE(readout, 0);
        engine.session->run_cycles(1);
        // This is the text the session reports for the element; the pixel checks below establish
        // that it was drawn too, in the right colour and place.
        EXPECT_EQ(engine.session->element(g, readout).text, c.text);
        const Ink ink = readout_ink(engine.session->gauge_image(g));
        EXPECT_TRUE(ink.amber) << "no amber glyph drawn";
        EXPECT_FALSE(ink.amber_outside);
        // The height tells the two kinds of glyph apart without comparing shapes: at most 4 rows
        // for dashes, at least 11 for digits, in a box of 27.
        if (c.dashes) {
            EXPECT_LE(ink.height(), 4)
                << "dashes are a thin stroke, not " << ink.height() << " rows";
        } else {
            EXPECT_GE(ink.height(), 11) << "digits stand tall, not " << ink.height() << " rows";
        }
        engine.session->remove_gauge(g);
        engine.session->set_variable(c.variable, 0.0);
    }
}

// ---- covers ----

struct CoverCase {
    const char* gauge;
    int32_t cover_bitmap;
    // The cover's top left corner in gauge pixels, needed to turn a gauge position into one on the
    // cover bitmap.
    PIXPOINT cover_position;
    // One cover hides both hubs of the oil gauge, so that gauge has two cases, each turning the
    // needle of its own hub.
    PIXPOINT hub;
    uint32_t variable;
    double values[3];  // needle directions around the dial
};

TEST(EngineHost, CoversHideTheHubsWhateverTheNeedleAngle) {
    ShippedModule engine("engine");
    const CoverCase cases[] = {
        {"FF1_Indicator", 4880, {104, 110}, {123, 129}, 638, {0.0, 1100.0, 2300.0}},
        {"OIL1_Indicator", 5392, {107, 28}, {135, 149}, 418, {0.0, 15000.0, 20000.0}},
        {"OIL1_Indicator", 5392, {107, 28}, {171, 149}, 416, {0.0, 1080.0, 1350.0}},
    };
    for (const CoverCase& c : cases) {
        const host::Image cover = engine_bitmap(engine, c.cover_bitmap);
        const host::GaugeId g = engine.place(c.gauge);
        // The gauge stays placed while the value changes, so the needle turns beneath the cover
        // from one cycle to the next.
        for (double value : c.values) {
            SCOPED_TRACE(testing::Message() << c.gauge << " hub " << c.hub.x << "," << c.hub.y
                                            << ", variable " << c.variable << " = " << value);
            engine.session->set_variable(c.variable, value);
            engine.session->run_cycles(1);
            const host::Image& img = engine.session->gauge_image(g);
            // A square of 7 by 7 pixels around the hub, where the needle passes at whatever angle
            // it stands.
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    const int x = c.hub.x + dx;
                    const int y = c.hub.y + dy;
                    // The cover's own pixel for this spot: the fuel flow hub (123, 129) less the
                    // cover's corner (104, 110) is (19, 19) on the bitmap.
                    const host::Pixel under =
                        cover.at(x - c.cover_position.x, y - c.cover_position.y);
                    // Black counts as a hole in the cover. The comparison below proves hiding only
                    // where the cover has a colour of its own, so this is a precondition and ends
                    // the test.
                    ASSERT_NE(under, host::opaque(0, 0, 0))
                        << "the cover has a hole at " << x << "," << y;
                    // Exact equality, so even a needle edge blended faintly into the cover fails.
                    EXPECT_EQ(img.at(x, y), under) << "at " << x << "," << y;
                }
            }
        }
        engine.session->remove_gauge(g);
    }
}

// ---- help areas ----

TEST(EngineHost, HelpIdsCoverTheWholeOfFuelFlowTorqueAndSpeedAndNothingOfTheOthers) {
    ShippedModule engine("engine");
    const struct {
        const char* gauge;
        // The id expected at all the points below; 0 stands for no help.
        uint32_t help_id;
        // clang-format off
    } cases[] = {
        {"FF1_Indicator", 43816},  {"FF2_Indicator", 43816},  {"TRQ1_Indicator", 43888},
        {"TRQ2_Indicator", 43888}, {"RPM1_Indicator", 43864}, {"RPM2_Indicator", 43864},
        {"ITT1_Indicator", 0},     {"ITT2_Indicator", 0},     {"FT1_Indicator", 0},
        {"FT2_Indicator", 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // No cycle is run in the help tests: size, help ids and clicks are asked for straight
        // after placing.
        const host::GaugeId g = engine.place(c.gauge);
        const PIXPOINT size = engine.session->gauge_size(g);
        // The four corner pixels, hence size - 1, then the middle, the dial's pivot and a point
        // inside the readout box, where a needle or text element might have answered differently.
        const PIXPOINT points[] = {{0, 0},
                                   {size.x - 1, 0},
                                   {0, size.y - 1},
                                   {size.x - 1, size.y - 1},
                                   {size.x / 2, size.y / 2},
                                   {123, 129},
                                   {100, 190}};
        for (const PIXPOINT& p : points) {
            const host::PointInfo at = engine.session->at_point(p.x, p.y);
            // Checked along with the help id, so that an id of 0 comes from the gauge itself and
            // not from a point that missed it.
            EXPECT_EQ(at.gauge, g) << c.gauge << " at " << p.x << "," << p.y;
            EXPECT_EQ(at.help_id, c.help_id) << c.gauge << " at " << p.x << "," << p.y;
            EXPECT_FALSE(at.clickable) << c.gauge << " at " << p.x << "," << p.y;
            EXPECT_FALSE(engine.session->click(p.x, p.y)) << c.gauge << " at " << p.x << "," << p.y;
        }
        engine.session->remove_gauge(g);
    }
    // Asked once at the end, so it covers the clicks on all the gauges above.
    EXPECT_TRUE(engine.session->events_since_last_check().empty());
}

// Each oil gauge shows one help text over the pressure half, columns 19 to
// 153, and another over the temperature half, columns 155 to 289, both on rows
// 18 to 283; the column between them and the rim around show none.
TEST(EngineHost, OilGaugesShowPressureHelpOnTheLeftHalfAndTemperatureHelpOnTheRight) {
    ShippedModule engine("engine");
    const struct {
        const char* what;
        // The points come in pairs around the edges: 153 is inside and 154 outside, 155 inside
        // again, 18 and 290 just beyond the sides, 17 and 284 just beyond the rows.
        int x, y;
        uint32_t help_id;
    } points[] = {
        {"pressure half, top left", 19, 18, 43854},
        {"pressure half, bottom right", 153, 283, 43854},
        {"pressure half, middle", 86, 150, 43854},
        {"temperature half, top left", 155, 18, 43855},
        {"temperature half, bottom right", 289, 283, 43855},
        {"temperature half, middle", 222, 150, 43855},
        {"the column between the halves", 154, 150, 0},
        {"left of the pressure half", 18, 150, 0},
        {"right of the temperature half", 290, 150, 0},
        {"above the halves", 86, 17, 0},
        {"below the halves", 222, 284, 0},
        {"top left corner", 0, 0, 0},
        {"bottom right corner", 301, 301, 0},
    };
    for (const char* gauge : {"OIL1_Indicator", "OIL2_Indicator"}) {
        const host::GaugeId g = engine.place(gauge);
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message()
                         << gauge << ", " << p.what << " (" << p.x << "," << p.y << ")");
            const host::PointInfo at = engine.session->at_point(p.x, p.y);
            // Expected at the rim and in the middle column too: those points belong to the gauge
            // although they have no help.
            EXPECT_EQ(at.gauge, g);
            EXPECT_EQ(at.help_id, p.help_id);
            EXPECT_FALSE(at.clickable);
            EXPECT_FALSE(engine.session->click(p.x, p.y));
        }
        engine.session->remove_gauge(g);
    }
    EXPECT_TRUE(engine.session->events_since_last_check().empty());
}

// ---- all twelve gauges at once ----

struct PlacedCase {
    const char* gauge;
    int32_t background;
    // The two FT gauges both read 341, so they share one value and mark; the other pairs read a
    // variable for each engine.
    uint32_t variable;
    double value;
    PIXPOINT pivot;
    PIXPOINT mark;
};

// Engine 2 reads values of its own, so that a gauge drawn from another gauge's
// root would point elsewhere.
const PlacedCase PLACED[] = {
    {"ITT1_Indicator", 4352, 631, 32.0, DIAL_PIVOT, {63, 178}},
    {"ITT2_Indicator", 4352, 650, 2102.0, DIAL_PIVOT, {198, 152}},
    {"FF1_Indicator", 4864, 638, 0.0, DIAL_PIVOT, {48, 152}},
    {"FF2_Indicator", 4864, 657, 500.0 / 0.4535924, DIAL_PIVOT, {124, 51}},
    {"TRQ1_Indicator", 4608, 629, 1.05, DIAL_PIVOT, {200, 128}},
    {"TRQ2_Indicator", 4608, 648, 0.5, DIAL_PIVOT, {96, 56}},
    {"RPM1_Indicator", 5120, 624, 100.0, DIAL_PIVOT, {200, 123}},
    {"RPM2_Indicator", 5120, 643, 60.0, DIAL_PIVOT, {124, 51}},
    {"OIL1_Indicator", 5376, 416, 1350.0, OIL_TEMPERATURE_PIVOT, {211, 95}},
    {"OIL2_Indicator", 5376, 455, 1080.0, OIL_TEMPERATURE_PIVOT, {230, 121}},
    {"FT1_Indicator", 5632, 341, 15.0, FT_PIVOT, {94, 72}},
    {"FT2_Indicator", 5632, 341, 15.0, FT_PIVOT, {94, 72}},
};

// Pixels that a needle, readout or cover of the gauge may draw over.
bool may_change(int32_t background, int x, int y) {
    // The radii reach past the outermost shaft points sampled above: 82 against 60, 62 against 55
    // and 52, and 76 against 55.
    auto near = [x, y](PIXPOINT c, double r) { return std::hypot(x - c.x, y - c.y) <= r; };
    auto in = [x, y](const host::Rect& r) {
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };
    switch (background) {
        case 5376:
            return near(OIL_TEMPERATURE_PIVOT, 62) || near(OIL_PRESSURE_PIVOT, 62) ||
                   in({107, 28, 89, 247});
        case 5632:
            return near(FT_PIVOT, 76);
        // The ITT, FF, TRQ and RPM dials, which share one pivot and one readout box.
        default:
            return near(DIAL_PIVOT, 82) || in(READOUT_BOX);
    }
}

TEST(EngineHost, TwelveGaugesPlacedTogetherEachDrawItsOwnDial) {
    ShippedModule engine("engine");
    std::vector<host::GaugeId> ids;
    for (size_t i = 0; i < std::size(PLACED); ++i) {
        engine.session->set_variable(PLACED[i].variable, PLACED[i].value);
        // A step of 310 keeps the gauges apart, as the oil gauge's bottom right corner is at
        // column 301; the twelfth stands at 3410. All are placed before the first cycle, so they
        // are drawn side by side.
        ids.push_back(engine.place(PLACED[i].gauge, static_cast<double>(i) * 310.0, 0));
    }
    engine.session->run_cycles(2);
    EXPECT_TRUE(engine.session->warnings().empty())
        << "first warning: "
        << (engine.session->warnings().empty() ? "" : engine.session->warnings()[0]);

    const host::Image& first = engine.session->gauge_image(ids[0]);
    for (size_t i = 0; i < std::size(PLACED); ++i) {
        const PlacedCase& c = PLACED[i];
        SCOPED_TRACE(c.gauge);
        const host::GaugeId g = ids[i];
        EXPECT_EQ(engine.session->gauge_name(g), c.gauge);
        const int needle = element_at(*engine.session, g, ELEMENT_TYPE_NEEDLE, c.pivot);
        ASSERT_GE(needle, 0);
        const double want = host::direction_degrees(c.pivot, c.mark);
        EXPECT_LT(turn_between(engine.session->element(g, needle).degrees, want), 0.01);

        const host::Image& img = engine.session->gauge_image(g);
        const host::Image dial = engine_bitmap(engine, c.background);
        ASSERT_EQ(img.width, dial.width);
        ASSERT_EQ(img.height, dial.height);
        int mismatches = 0;
        // Both loops stop at five mismatches, so a wholly wrong dial gives five messages and not
        // one for each pixel. The count starts afresh for each gauge.
        for (int y = 0; y < img.height && mismatches < 5; ++y) {
            for (int x = 0; x < img.width && mismatches < 5; ++x) {
                if (may_change(c.background, x, y) || img.at(x, y) == dial.at(x, y)) continue;
                ++mismatches;
                ADD_FAILURE() << "not its dial at " << x << "," << y;
            }
        }
        // The first gauge is skipped, as it would be compared with itself. ITT2 has the same
        // background but still must differ, because its value of 2102 turns the needle away from
        // ITT1's 32.
        if (i > 0) {
            EXPECT_NE(img.pixels, first.pixels) << "drawn like ITT1_Indicator";
        }
    }
}

}  // namespace
