// The datagram format: what it takes, exactly; what it refuses, where and why.

#include "datagram.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace host::feed {
namespace {

// In the expected cases a numeric id leaves `name` empty, and a named one leaves `id` 0.
struct Pair {
    uint32_t id;
    std::string name;
    double value;
};

// Only the first `count` entries are read: they are the ones that belong to the datagram.
std::vector<Pair> pairs_of(const ParsedDatagram& d) {
    std::vector<Pair> out;
    for (size_t i = 0; i < d.count; ++i)
        out.push_back({d.pairs[i].id, std::string(d.pairs[i].name), d.pairs[i].value});
    return out;
}

// Ids may be decimal or hexadecimal with either case of the prefix: 0x16C is 364 and 0X1f is 31. A
// leading zero does not mean octal, so 0065 is 65. An empty text and a lone newline are datagrams
// without pairs, not faults.
TEST(Datagram, TakesWhatSendersWrite) {
    const struct {
        std::string text;
        std::optional<uint64_t> seq;
        std::vector<Pair> pairs;
    } cases[] = {
        {"65=1300.5\n", {}, {{65, "", 1300.5}}},
        {"seq=7,65=-2,0x16C=1\n", 7, {{65, "", -2}, {364, "", 1}}},
        {"seq=18446744073709551615\n", UINT64_MAX, {}},
        {"itt_1=1150,fuel.t2=15,_x=0\r\n",
         {},
         {{0, "itt_1", 1150}, {0, "fuel.t2", 15}, {0, "_x", 0}}},
        {"65=1e3", {}, {{65, "", 1000}}},  // without its newline: the datagram is the line
        {"65=.5,66=5.,67=-0.25e-1,0X1f=12.500000\n",
         {},
         {{65, "", 0.5}, {66, "", 5}, {67, "", -0.025}, {31, "", 12.5}}},
        {"4294967295=1,0xFFFFFFFF=2,0065=3\n",
         {},
         {{UINT32_MAX, "", 1}, {UINT32_MAX, "", 2}, {65, "", 3}}},
        {"65=1,65=2\n", {}, {{65, "", 1}, {65, "", 2}}},  // in order: the last one wins
        {"\n", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedDatagram d;
        // nullopt means no fault. The case stops here otherwise, since the checks below need a
        // parsed datagram.
        ASSERT_EQ(parse_datagram(c.text, d), std::nullopt);
        EXPECT_EQ(d.seq, c.seq);
        const std::vector<Pair> got = pairs_of(d);
        // The loop below indexes both vectors by the size of `got`, so a difference in size has to
        // end the test first.
        ASSERT_EQ(got.size(), c.pairs.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, c.pairs[i].id) << i;
            EXPECT_EQ(got[i].name, c.pairs[i].name) << i;
            // Exact comparison is meant: the parser has to reach the same double as the compiler
            // does for the literal, for example -0.25e-1 and -0.025.
            EXPECT_EQ(got[i].value, c.pairs[i].value) << i;
        }
    }
}

// Every double a sender writes with %.17g comes back bit for bit: the two
// processes' pictures are compared pixel for pixel.
TEST(Datagram, DoublesWrittenWithSeventeenDigitsReadBackExactly) {
    // A fixed seed gives the same values in every run, so a failure can be repeated.
    std::mt19937_64 bits(25);
    // The edges come first, as random bits would hardly hit them: both zeros, the smallest
    // subnormal, the smallest normal and the largest finite double.
    std::vector<double> values = {
        0.0, -0.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.1, 1.0 / 3.0, 1300.5};
    while (values.size() < 20000) {
        // Random bit patterns spread over all exponents, where a uniform range would give mostly
        // large numbers. Patterns that are infinite or NaN are dropped, because the format refuses
        // them.
        const double v = std::bit_cast<double>(bits());
        if (std::isfinite(v)) values.push_back(v);
    }
    for (double v : values) {
        // The longest %.17g text has 24 characters, as in -2.2250738585072014e-308; with "65=",
        // the newline and the closing null that makes 29 bytes.
        char text[64];
        std::snprintf(text, sizeof text, "65=%.17g\n", v);
        ParsedDatagram d;
        ASSERT_EQ(parse_datagram(text, d), std::nullopt) << text;
        ASSERT_EQ(d.count, 1u);
        // Comparing the bits tells -0.0 from 0.0, which == would call equal.
        ASSERT_EQ(std::bit_cast<uint64_t>(d.pairs[0].value), std::bit_cast<uint64_t>(v)) << text;
    }
}

TEST(Datagram, RefusesWholeWithWhereAndWhy) {
    // One pair more than allowed, since the loop includes MAX_PAIRS. Each "1=0," takes four bytes,
    // so the first pair too many starts at MAX_PAIRS * 4, the offset expected below. The last
    // comma goes, so that no empty pair follows.
    const std::string many = [] {
        std::string s;
        for (size_t i = 0; i <= MAX_PAIRS; ++i) s += "1=0,";
        s.pop_back();
        return s;
    }();
    // The offset is where the faulty part begins, not where reading stopped: "65=1x" gives 3, the
    // start of the value, and "65=1,66" gives 5, the start of the second pair. A control character
    // in an id is pointed at itself. Its literal is split because \x would otherwise take the
    // following 5 as a hex digit, and the text with a null byte is given its length so that the
    // null is kept.
    const struct {
        std::string text;
        size_t offset;
        std::string why;
    } cases[] = {
        {"65=abc\n", 3, "a value that is not a decimal number"},
        {"65=\n", 3, "a value that is not a decimal number"},
        {"65=1x", 3, "a value that is not a decimal number"},
        {"65=inf", 3, "a value that is not a decimal number"},
        {"65=nan", 3, "a value that is not a decimal number"},
        {"65=+1", 3, "a value that is not a decimal number"},
        {"65= 1", 3, "a value that is not a decimal number"},
        {"65=0x10", 3, "a value that is not a decimal number"},
        {"65=-", 3, "a value that is not a decimal number"},
        {"65=1=2", 3, "a value that is not a decimal number"},
        {"65=1e999", 3, "a value out of range"},
        {"65=-1e999", 3, "a value out of range"},
        {"65=1,\n", 5, "an empty pair"},
        {",65=1", 0, "an empty pair"},
        {"65=1,,66=2", 5, "an empty pair"},
        {"=1", 0, "an empty id"},
        {"65\n", 0, "a pair without '='"},
        {"65=1,66", 5, "a pair without '='"},
        {"65=1\n66=2\n", 5, "text after the newline"},
        {"65=1\n\n", 5, "text after the newline"},
        {"65=1,seq=3", 5, "seq after the first pair"},
        {"seq=x,65=1", 4, "a seq that is not a whole number"},
        {"seq=-1", 4, "a seq that is not a whole number"},
        {"seq=18446744073709551616", 4, "a seq that is not a whole number"},
        {"4294967296=1", 0, "a variable number above 0xFFFFFFFF"},
        {"0x100000000=1", 0, "a variable number above 0xFFFFFFFF"},
        {"6x5=1", 0, "an id that is neither a number nor a name"},
        {"0x=1", 0, "an id that is neither a number nor a name"},
        {"-65=1", 0, "an id that is neither a number nor a name"},
        {"a-b=1", 0, "an id that is neither a number nor a name"},
        {"65 =1", 0, "an id that is neither a number nor a name"},
        {"a23456789012345678901234567890123=1", 0, "a name longer than 32"},
        {std::string("6\x01"
                     "5=1"),
         1, "a control character or a byte beyond ASCII"},
        {"65=1,\xc3\xa9=2", 5, "a control character or a byte beyond ASCII"},
        {std::string("65=1\0", 5), 3, "a value that is not a decimal number"},
        {many, MAX_PAIRS * 4, "too many pairs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedDatagram d;
        const std::optional<DatagramFault> fault = parse_datagram(c.text, d);
        // The lines below dereference `fault`, so the test must stop here when there is none.
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->offset, c.offset);
        EXPECT_EQ(fault->why, c.why);
        // In cases such as "65=1,,66=2" a good pair stands before the fault, and it must not stay
        // behind in the count.
        EXPECT_EQ(d.count, 0u);  // nothing of it is to be applied
        EXPECT_EQ(d.seq, std::nullopt);
    }
}

}  // namespace
}  // namespace host::feed
