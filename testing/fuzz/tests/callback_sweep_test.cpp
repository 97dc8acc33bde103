// The sweep's own checks, against a small module of faulty gauges: each fault is
// counted against the callback that made it, and nothing against the rest.

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "callback_sweep.h"
#include "module_exports.h"
#include "standard_routines.h"

namespace {

// Builds a readout with room for four characters, so the host's buffer holds five text bytes:
// indexes 0 to 4, with the first canary byte at index 5. The faulty callbacks below are measured
// against that layout. Its text pointer stays null until a host installs a buffer.
constexpr ELEMENT_STRING string_element(GAUGEHDR* gauge, StringCallback610 callback) {
    ELEMENT_STRING s{};
    s.header.element_type = ELEMENT_TYPE_STRING;
    s.header.resource_id = -1;
    s.header.gauge_header = gauge;
    s.source_var[0].id = 1;
    s.value_callback = callback;
    s.max_chars = 4;
    return s;
}

// Gauge "faults": four readouts of four characters.
extern GAUGEHDR faults_header;
// Declared ahead of the elements because each element needs its callback's address, while the
// callback writes through the element's own text pointer.
double GAUGE_CALL writes_within(double);
double GAUGE_CALL writes_all_five_bytes(double);
double GAUGE_CALL writes_one_past_at_infinity(double);
double GAUGE_CALL writes_nothing(double) { return 0.0; }
ELEMENT_STRING within = string_element(&faults_header, writes_within);
ELEMENT_STRING no_zero = string_element(&faults_header, writes_all_five_bytes);
ELEMENT_STRING one_past = string_element(&faults_header, writes_one_past_at_infinity);
ELEMENT_STRING silent = string_element(&faults_header, writes_nothing);

// Fills the buffer exactly: four digits and the zero at index 4. This is the largest correct
// write, so it must count as neither fault.
double GAUGE_CALL writes_within(double) {
    std::memcpy(within.text, "1234", 5);
    return 0.0;
}
// Writes '7' to indexes 0 to 4, which leaves both canaries whole but no zero in the buffer. It
// must count as overlong and not as an overrun.
double GAUGE_CALL writes_all_five_bytes(double) {
    std::memset(no_zero.text, '7', no_zero.max_chars + 1);
    return 0.0;
}
// Writes a valid text each time, then damages index 5, the first byte of the rear canary, for
// positive infinity alone. The zero at index 4 stays, so this is an overrun without an overlong
// text. The write stays inside the allocation, so the canaries have to reveal it.
double GAUGE_CALL writes_one_past_at_infinity(double value) {
    std::memcpy(one_past.text, "9999", 5);
    if (value == std::numeric_limits<double>::infinity()) one_past.text[5] = '!';
    return value;
}

// Gauge "clicks": a mouse function that writes past its gauge's readout when
// clicked at the most negative x.
extern GAUGEHDR clicks_header;
// Its own callback writes nothing, so damage to this buffer can come only from the mouse function.
ELEMENT_STRING clicked = string_element(&clicks_header, writes_nothing);
// INT32_MIN is among the special integers, so the fault does not depend on a random draw. The
// write lands at index 4 + 2 = 6, the second byte of the rear canary, and y plays no part.
int32_t GAUGE_CALL click(int32_t x, int32_t) {
    if (x == INT32_MIN) clicked.text[clicked.max_chars + 2] = '!';
    return 0;
}
MOUSERECT clicks_mouse[] = {mouse_parent({0, 0, 0, 0}, 0),
                            mouse_child_callback({0, 0, 10, 10}, CURSOR_NONE, 1, click),
                            mouse_end_parent(), mouse_end_list()};

// The order here gives the readouts their numbers in the report, "string 1" to "string 4";
// EXPECTED has to follow it. The null entry ends the list.
ELEMENT_HEADER* const faults_children[] = {&within.header, &no_zero.header, &one_past.header,
                                           &silent.header, nullptr};
ELEMENT_STATIC_IMAGE faults_root{{.element_type = ELEMENT_TYPE_STATIC_IMAGE,
                                  .gauge_header = &faults_header,
                                  .next_element = faults_children}};
ELEMENT_HEADER* const faults_list[] = {&faults_root.header, nullptr};
using FaultsRoutines = StandardRoutines<&faults_header, nullptr, KillOrder::elements_first>;
// Defined after its elements, which already point back to it through the extern declaration. The
// two gauges also differ in their kill order and in whether they have a mouse list.
GAUGEHDR faults_header{.version = GAUGE_HEADER_VERSION_610, .gauge_name = "faults",
                       .elements_list = faults_list,
                       .query_routine = FaultsRoutines::query,
                       .install_routine = FaultsRoutines::install,
                       .initialize_routine = FaultsRoutines::initialize,
                       .update_routine = FaultsRoutines::update,
                       .generate_routine = FaultsRoutines::generate,
                       .draw_routine = FaultsRoutines::draw,
                       .kill_routine = FaultsRoutines::kill};

ELEMENT_HEADER* const clicks_children[] = {&clicked.header, nullptr};
ELEMENT_STATIC_IMAGE clicks_root{{.element_type = ELEMENT_TYPE_STATIC_IMAGE,
                                  .gauge_header = &clicks_header,
                                  .next_element = clicks_children}};
ELEMENT_HEADER* const clicks_list[] = {&clicks_root.header, nullptr};
using ClicksRoutines = StandardRoutines<&clicks_header, clicks_mouse, KillOrder::mouse_first>;
GAUGEHDR clicks_header{.version = GAUGE_HEADER_VERSION_610, .gauge_name = "clicks",
                       .elements_list = clicks_list,
                       .query_routine = ClicksRoutines::query,
                       .install_routine = ClicksRoutines::install,
                       .initialize_routine = ClicksRoutines::initialize,
                       .update_routine = ClicksRoutines::update,
                       .generate_routine = ClicksRoutines::generate,
                       .draw_routine = ClicksRoutines::draw,
                       .kill_routine = ClicksRoutines::kill};

// The report lists this table's gauges in order, each with its strings, then any mouse functions,
// then its update routine. Adding a gauge or callback here needs a matching row in EXPECTED.
GAUGEHDR* const gauge_table[] = {&faults_header, &clicks_header, nullptr};

// What one callback's counts should show: overruns means a canary byte was changed, overlong means
// no zero was found within the text buffer. The two are independent, as the rows below show.
struct Expected {
    const char* callback;
    bool overruns;
    bool overlong;
};

// The update routines call every readout, so they see every fault of their gauge.
const Expected EXPECTED[] = {
    {"faults: string 1 value_callback", false, false},
    {"faults: string 2 value_callback", false, true},
    {"faults: string 3 value_callback", true, false},
    {"faults: string 4 value_callback", false, false},
    {"faults: update_routine", true, true},
    {"clicks: string 1 value_callback", false, false},
    {"clicks: mouse function 0", true, false},
    {"clicks: update_routine", false, false},
};

// Compares the report with EXPECTED row by row, so a fault charged to the wrong callback fails
// twice: once where it is missing and once where it appears.
TEST(CallbackSweep, CountsEachFaultAgainstTheCallbackThatMadeIt) {
    sweep::Options options;
    options.random_calls = 200;
    const sweep::Report report = sweep::sweep_module(gauge_table, ImportTable, options);
    // Has to stop the test on a mismatch, since the loop indexes EXPECTED by the report's length.
    ASSERT_EQ(report.callbacks.size(), std::size(EXPECTED));
    for (size_t i = 0; i < report.callbacks.size(); ++i) {
        const sweep::CallbackCount& c = report.callbacks[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, EXPECTED[i].callback);
        EXPECT_GT(c.calls, options.random_calls);  // the special values came first
        // Checks only whether a fault was seen, because the number of calls, and so of faults,
        // changes with the lists of special values.
        EXPECT_EQ(c.overruns > 0, EXPECTED[i].overruns) << c.overruns;
        EXPECT_EQ(c.overlong > 0, EXPECTED[i].overlong) << c.overlong;
    }
    // Infinity is one special value, passed once; a random pattern is never it.
    EXPECT_EQ(report.callbacks[2].overruns, 1u);
    // Every call of the readout without its zero is counted.
    EXPECT_EQ(report.callbacks[1].overlong, report.callbacks[1].calls);
}

// Both sweeps run in one process over the same global gauges, so the test also fails if state left
// by the first, such as an advanced random stream or a damaged canary, changes the second's
// counts.
TEST(CallbackSweep, TheSameSeedGivesTheSameSweep) {
    sweep::Options options;
    options.random_calls = 50;
    options.seed = 7;
    const sweep::Report first = sweep::sweep_module(gauge_table, ImportTable, options);
    const sweep::Report second = sweep::sweep_module(gauge_table, ImportTable, options);
    ASSERT_EQ(first.callbacks.size(), second.callbacks.size());
    for (size_t i = 0; i < first.callbacks.size(); ++i) {
        EXPECT_EQ(first.callbacks[i].overruns, second.callbacks[i].overruns);
        EXPECT_EQ(first.callbacks[i].overlong, second.callbacks[i].overlong);
        EXPECT_EQ(first.callbacks[i].calls, second.callbacks[i].calls);
    }
}

}  // namespace

namespace {

// Splits the eight callbacks into three parts and compares the names gathered from them with those
// of an undivided sweep.
TEST(CallbackSweep, PartsTogetherSweepEveryCallbackOnce) {
    sweep::Options whole;
    whole.random_calls = 10;
    std::vector<std::string> expected;
    for (const sweep::CallbackCount& c : sweep::sweep_module(gauge_table, ImportTable, whole).callbacks) {
        expected.push_back(c.name);
    }
    // A plain vector keeps duplicates, so a callback swept by two parts fails the comparison just
    // as a skipped one does.
    std::vector<std::string> swept;
    for (uint32_t part = 0; part < 3; ++part) {
        sweep::Options options = whole;
        options.part = part;
        options.parts = 3;
        const sweep::Report report = sweep::sweep_module(gauge_table, ImportTable, options);
        // With eight callbacks for three parts, an empty part means the work was divided badly,
        // even if the other parts covered everything.
        EXPECT_FALSE(report.callbacks.empty()) << "part " << part;
        for (const sweep::CallbackCount& c : report.callbacks) swept.push_back(c.name);
    }
    // Parts may return names in another order than the whole sweep, so both lists are sorted
    // first.
    std::sort(expected.begin(), expected.end());
    std::sort(swept.begin(), swept.end());
    EXPECT_EQ(swept, expected);
}

}  // namespace
