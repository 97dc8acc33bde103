/*
 * Tests how a trace's text becomes rows and timed directives, how row times become cycle counts,
 * and how bad input is refused. The traces are written inline, so the line numbers expected here
 * come from counting the newlines in each string. Refusals are compared as whole messages, with
 * file and line as part of the string. One cycle test builds its rows directly; the one on the run
 * limit parses text, since its message has to name a line.
 */
#include "trace.h"

#include <gtest/gtest.h>

#include <cmath>

#include "refusal.h"

namespace designer {
namespace {

TEST(Trace, ReadsHeaderAndRows) {
    const Trace trace = parse_trace(
        "# climb out\r\n"
        "time, 65 ,0x16C\r\n"
        "0,0,1\r\n"
        "\r\n"
        "0.5, 256, -3.25e2\r\n"
        "1,nan,0x10\r\n",
        "climb.csv");
    EXPECT_EQ(trace.variables, (std::vector<uint32_t>{65, 364}));
    // Stops here on a wrong count, since the lines below index the rows.
    ASSERT_EQ(trace.rows.size(), 3u);
    EXPECT_EQ(trace.rows[0].line, 3);
    EXPECT_EQ(trace.rows[1].time, 0.5);
    EXPECT_EQ(trace.rows[1].values, (std::vector<double>{256, -325}));
    EXPECT_EQ(trace.rows[2].line, 6);
    EXPECT_TRUE(std::isnan(trace.rows[2].values[0]));
    EXPECT_EQ(trace.rows[2].values[1], 16.0);
}

struct BadTrace {
    const char* text;
    const char* message;
};

const BadTrace bad_traces[] = {
    {"", "t.csv:1: expected a header \"time,VAR,VAR...\""},
    {"65,364\n0,1\n", "t.csv:1: expected a header \"time,VAR,VAR...\", found \"65,364\""},
    {"time\n0\n", "t.csv:1: expected a header \"time,VAR,VAR...\", found \"time\""},
    {"time,65,speed\n", "t.csv:1: expected a variable number in column 3, found \"speed\""},
    {"time,65,0\n", "t.csv:1: expected a variable number in column 3, found \"0\""},
    {"time,65,65\n", "t.csv:1: duplicate variable 65 in column 3"},
    {"time,65\n", "t.csv:2: expected at least one sample row"},
    {"time,65,364\n0,1\n", "t.csv:2: expected 3 values as in the header, found 2"},
    {"time,65,364\n0,1,2,3\n", "t.csv:2: expected 3 values as in the header, found 4"},
    {"time,65,364\n0,1,x\n", "t.csv:2: expected a number in column 3 (variable 364), found \"x\""},
    {"time,65,364\n0,,1\n", "t.csv:2: expected a number in column 2 (variable 65), found \"\""},
    {"time,65\nsoon,1\n", "t.csv:2: expected a time in seconds in column 1, found \"soon\""},
    {"time,65\ninf,1\n", "t.csv:2: expected a time in seconds in column 1, found \"inf\""},
    {"time,65\n0,1\n1,1\n\n1,2\n", "t.csv:5: expected a time after 1, found \"1\""},
    {"time,65\n2,1\n1.5,1\n", "t.csv:3: expected a time after 2, found \"1.5\""},
    {"time,65\n0,1\n@soon click 1,1\n",
     "t.csv:3: expected a time in seconds after \"@\", found \"soon\""},
    {"time,65\n0,1\n@1\n", "t.csv:3: expected a command after @1"},
    {"time,65\n0,1\n@1 # a note\n", "t.csv:3: expected a command after @1, found only a comment"},
    {"time,65\n0,1\n@0 clik 1,1\n",
     "t.csv:3: expected a command (panel, gauge, set, fail, event, cycles, wait, click, hover, "
     "snapshot, expect), found \"clik\""},
    {"time,65\n0,1\n  @0 cycles 2\n",
     "t.csv:3: expected set, fail, event, click, hover, snapshot or expect after @0 (the trace "
     "runs the cycles and "
     "the panel is the play command's)"},
    {"time,65\n0,1\n@0 panel p.cfg\n",
     "t.csv:3: expected set, fail, event, click, hover, snapshot or expect after @0 (the trace "
     "runs the cycles and "
     "the panel is the play command's)"},
    {"time,65\n0,1\n1,1\n@1.5 event 7\n",
     "t.csv:4: expected a time at or before the last row's 1, found 1.5"},
    {"time,65\n0,1\n@0 expect var 65 = \n",
     "t.csv:3: expected a value after \"=\", found end of line"},
};

// The rows are at 0, 0.5 and 1. The time 0.25 falls between two rows and moves on to row 1, which
// 0.5 meets exactly, and the click stands in the file before the row it belongs to. The directives
// still keep file order.
TEST(Trace, DirectivesRunAtTheFirstRowAtOrAfterTheirTime) {
    const Trace trace = parse_trace(
        "time,65\n"
        "@0 click 60,27 in \"ZEL10 Autopilot Panel\"   # before the first row, at its time\n"
        "0,0\n"
        "0.5,256\n"
        "@0.25 expect text talvik#6 = \"HDG\"\n"
        "@0.5 event 0x10106\n"
        "1,512\n"
        "@1 fail 20 on\n",
        "t.csv");
    ASSERT_EQ(trace.rows.size(), 3u);
    const struct {
        size_t row;
        int line;
        bool after_the_cycle;
    } expected[] = {{0, 2, false}, {1, 5, true}, {1, 6, false}, {2, 8, false}};
    ASSERT_EQ(trace.directives.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trace.directives[i].row, expected[i].row);
        EXPECT_EQ(trace.directives[i].command.line, expected[i].line);
        EXPECT_EQ(looks_after_the_cycle(trace.directives[i].command), expected[i].after_the_cycle);
    }
    // The # inside talvik#6 must not begin a comment, or the command would have lost this text.
    EXPECT_EQ(std::get<ExpectText>(trace.directives[1].command.body).text, "HDG");
    EXPECT_EQ(std::get<SendEvents>(trace.directives[2].command.body).events,
              (std::vector<uint32_t>{0x10106}));
}

TEST(Trace, TheTimeColumnDecidesTheCyclesOfEachRow) {
    auto trace_at = [](std::vector<double> times) {
        Trace t;
        for (double time : times) t.rows.push_back(TraceRow{time, {}, 0});
        return t;
    };
    // In the case with five rows, 1.8, 3.6, 5.4 and 7.2 cycles are due and round to 2, 4, 5 and 7.
    // The rows take the differences 2, 2, 1 and 2, and the last row its single cycle.
    const struct {
        std::vector<double> times;
        double per_second;
        std::vector<uint32_t> cycles;
    } cases[] = {
        {{0}, 18, {1}},  // the last row: one cycle
        {{0, 1, 2}, 18, {18, 18, 1}},
        {{0, 0.1, 0.2, 0.3, 0.4}, 18, {2, 2, 1, 2, 1}},  // 1.8 a row, kept in step overall
        {{0, 0.01, 0.02, 1},
         18,
         {1, 1, 16, 1}},                // rows shorter than a cycle run one; later rows catch up
        {{5, 5.5, 7}, 10, {5, 15, 1}},  // counted from the first row's time
        {{0, 0.5}, 1, {1, 1}},          // half a cycle rounds up to one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cycles_per_row(trace_at(c.times), c.per_second), c.cycles)
            << c.times.size() << " rows";
    }
}

TEST(Trace, RowsPastTheCyclesARunMayTakeAreRefusedAtTheirLine) {
    // Up to 100000000 cycles after the first row is a run; a cycle more is not.
    const Trace fits = parse_trace("time,65\n0,1\n1000000,2\n100000000,3\n", "t.csv");
    // The limit is met exactly, as 1000000 + 99000000 is 100000000; the last row's own cycle is
    // not counted against it.
    EXPECT_EQ(cycles_per_row(fits, 1, "t.csv"), (std::vector<uint32_t>{1000000, 99000000, 1}));
    const Trace too_long = parse_trace("time,65\n0,1\n5000000,2\n5555556,3\n", "t.csv");
    // At 18 a second the second row starts at cycle 90000000, within the limit, and the third at
    // 5555556 * 18 = 100000008, past it.
    EXPECT_EQ(refusal([&] { cycles_per_row(too_long, 18, "t.csv"); }),
              "t.csv:4: time 5555556 is more than the 100000000 cycles a run may take after the "
              "first row's");
}

TEST(Trace, ErrorsNameFileAndLine) {
    for (const BadTrace& bad : bad_traces) {
        EXPECT_EQ(refusal([&] { parse_trace(bad.text, "t.csv"); }), bad.message) << bad.text;
    }
}

}  // namespace
}  // namespace designer
