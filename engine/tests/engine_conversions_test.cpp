// The engine conversions on their own, and the callbacks on a bare element, so a
// fault shows without a host in between.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine.h"
#include "engine_cases.h"
#include "engine_conversions.h"
#include "engine_record_checks.h"

namespace {

using namespace engine_cases;
using engine_checks::same_double;

// Equality is exact, not near: the table holds the very doubles the conversions yield, so a
// rewrite that changes only the rounding fails too. Torque of 0.29 must come out as
// 28.999999999999996, which later truncates to 028 and not 029. The engine speed and oil pressure
// tables are used only in the callback tests.
TEST(EngineConversions, MatchTheEdgeValues) {
    for (const ReadoutCase& c : ITT_CASES) {
        // The ITT table has a not-a-number row, and NaN never equals itself under ==, so this loop
        // needs same_double.
        EXPECT_TRUE(same_double(itt_mapping(c.x), c.needle)) << "ITT: " << c.what;
    }
    for (const ReadoutCase& c : FF_CASES) {
        // Plain equality is enough here, since the table's only special value is infinity, which
        // equals itself.
        EXPECT_EQ(fuel_flow_hundreds_kg_per_hour(c.x), c.needle) << "fuel flow needle: " << c.what;
        EXPECT_EQ(fuel_flow_kg_per_hour(c.x), c.readout) << "fuel flow readout: " << c.what;
    }
    for (const ReadoutCase& c : TRQ_CASES) {
        EXPECT_EQ(torque_percent(c.x), c.needle) << "torque: " << c.what;
    }
    for (const NeedleCase& c : OIL_TEMP_CASES) {
        EXPECT_EQ(oil_temperature_dial(c.x), c.needle) << "oil temperature: " << c.what;
    }
    for (const NeedleCase& c : FT_CASES) {
        // The NaN row expects 0.0, so the conversion has to turn NaN into the left end and not
        // pass it on.
        EXPECT_EQ(fuel_temperature_dial(c.x), c.needle) << "fuel temperature: " << c.what;
    }
}

// The upper piece starts at 35.0, a hair below where the lower piece ends.
TEST(EngineConversions, IttPiecesMeetAsStated) {
    EXPECT_EQ(itt_mapping(1697.0), 35.00000189189199);
    // The hotter input must give the smaller result. The step down at the joint is about
    // 0.0000019, while 1e-10 of a degree on the upper slope, 75 over 405, adds only about 2e-11.
    EXPECT_LT(itt_mapping(1697.0000000001), itt_mapping(1697.0));
    EXPECT_GT(itt_mapping(1697.0000000001), 35.0);
}

// A readout element as the host hands it over: its variable refreshed and a text
// buffer of exactly max_chars + 1 bytes, so the sanitizer catches a longer write.
struct BareReadout {
    ELEMENT_STRING element{};
    std::unique_ptr<char[]> buffer;

    BareReadout(uint32_t max_chars, double x) : buffer(std::make_unique<char[]>(max_chars + 1)) {
        element.header.element_type = ELEMENT_TYPE_STRING;
        element.max_chars = max_chars;
        element.source_var[0].var_value = x;
        // The element only borrows the buffer, so the BareReadout must outlive the callback. The
        // buffer starts zeroed and reads as an empty text until the callback writes to it.
        element.text = buffer.get();
    }
    ELEMENT_HEADER* header() { return &element.header; }
};

// Each case gets a fresh element, so text left by one case cannot satisfy the next. The callback
// returns the full value and only the text is cut: 99.9 comes back as 99.9 beside 099.
void expect_readout_callback(ElementCallback700 callback, uint32_t max_chars,
                             std::span<const ReadoutCase> cases, const char* kind) {
    for (const ReadoutCase& c : cases) {
        SCOPED_TRACE(std::string(kind) + ": " + c.what);
        BareReadout readout(max_chars, c.x);
        // This call fills the text that the next line compares, so the two must stay in this
        // order.
        EXPECT_TRUE(same_double(callback(readout.header()), c.readout));
        EXPECT_STREQ(readout.element.text, c.text);
    }
}

TEST(EngineReadoutCallbacks, WriteTheTruncatedValueOrDashes) {
    expect_readout_callback(itt_readout_cb, 3, ITT_CASES, "ITT");
    expect_readout_callback(ff_readout_cb, 4, FF_CASES, "fuel flow");
    expect_readout_callback(trq_readout_cb, 3, TRQ_CASES, "torque");
    expect_readout_callback(rpm_readout_cb, 3, RPM_CASES, "engine speed");
}

// Every field but the type and the variable's value is zero, so a callback that took its value
// from elsewhere in the element would miss the table.
TEST(EngineNeedleCallbacks, ReadTheirElementsFirstVariable) {
    auto needle_at = [](double x) {
        ELEMENT_NEEDLE n{};
        n.header.element_type = ELEMENT_TYPE_NEEDLE;
        n.source_var.var_value = x;
        return n;
    };
    for (const ReadoutCase& c : ITT_CASES) {
        ELEMENT_NEEDLE n = needle_at(c.x);
        EXPECT_TRUE(same_double(itt_needle_cb(&n.header), c.needle)) << c.what;
    }
    for (const ReadoutCase& c : FF_CASES) {
        ELEMENT_NEEDLE n = needle_at(c.x);
        EXPECT_EQ(ff_needle_cb(&n.header), c.needle) << c.what;
    }
    for (const ReadoutCase& c : TRQ_CASES) {
        ELEMENT_NEEDLE n = needle_at(c.x);
        EXPECT_EQ(trq_needle_cb(&n.header), c.needle) << c.what;
    }
    for (const ReadoutCase& c : RPM_CASES) {
        ELEMENT_NEEDLE n = needle_at(c.x);
        EXPECT_EQ(rpm_needle_cb(&n.header), c.needle) << c.what;
    }
    for (const NeedleCase& c : OIL_TEMP_CASES) {
        ELEMENT_NEEDLE n = needle_at(c.x);
        EXPECT_EQ(oil_temp_needle_cb(&n.header), c.needle) << c.what;
    }
    for (const NeedleCase& c : OIL_PRESS_CASES) {
        ELEMENT_NEEDLE n = needle_at(c.x);
        EXPECT_EQ(oil_press_needle_cb(&n.header), c.needle) << c.what;
    }
    for (const NeedleCase& c : FT_CASES) {
        ELEMENT_NEEDLE n = needle_at(c.x);
        EXPECT_EQ(ft_needle_cb(&n.header), c.needle) << c.what;
    }
}

// The cover has one picture, so 0 is its only index. The held values include a negative one and
// one past the picture count, to show that the variable has no say.
TEST(EngineCoverCallback, AlwaysChoosesTheOnlyPicture) {
    ELEMENT_ICON icon{};
    icon.header.element_type = ELEMENT_TYPE_ICON;
    for (double held : {0.0, 1.0, -1.0, 7.5}) {
        icon.source_var.var_value = held;
        EXPECT_EQ(cover_icon_cb(&icon.header), 0.0) << "holding " << held;
    }
}

}  // namespace
