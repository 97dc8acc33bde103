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
};

TEST(Trace, ErrorsNameFileAndLine) {
    for (const BadTrace& bad : bad_traces) {
        EXPECT_EQ(refusal([&] { parse_trace(bad.text, "t.csv"); }), bad.message) << bad.text;
    }
}

}  // namespace
}  // namespace designer
