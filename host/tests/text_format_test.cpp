// The one way a number or a user's text is shown in a message, and the one
// field splitter: what each caller showed before they shared it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "text_format.h"

namespace {

using host::HexLetters;

// The letter case applies to the digits alone, and the prefix stays 0x in either case. The minimum
// width only ever adds zeros and does not cut a longer value.
TEST(TextFormat, HexAsIdsAndAsAddresses) {
    // clang-format off
    const struct {
        uint64_t value;
        HexLetters letters;
        // Counts the digits after the prefix: 0x401000 has six, so a minimum of eight puts two
        // zeros in front, while the twelve digits of 0x7FF612345678 all stay.
        int min_digits;
        const char* shown;
    } cases[] = {
        {0,                  HexLetters::lower, 1, "0x0"},
        {0x10106,            HexLetters::lower, 1, "0x10106"},
        {0xFFFFFFFFu,        HexLetters::lower, 1, "0xffffffff"},
        {0xABCDEFu,          HexLetters::upper, 1, "0xABCDEF"},
        {0xC0000005u,        HexLetters::upper, 8, "0xC0000005"},
        {0x401000,           HexLetters::upper, 8, "0x00401000"},  // zeros in front
        {0,                  HexLetters::upper, 8, "0x00000000"},
        {0x7FF612345678ull,  HexLetters::upper, 8, "0x7FF612345678"},  // wider than asked
        {~0ull,              HexLetters::lower, 1, "0xffffffffffffffff"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(host::format_hex(c.value, c.letters, c.min_digits), c.shown);
    }
}

// The text must parse back to the same double, which for a value such as 1.0 / 3 takes up to 17
// significant digits.
TEST(TextFormat, NumbersReadBackExactly) {
    for (double v : {0.1, -6000.0, 1e-300, 2.5e17, -0.001, 0.0, -0.0, 1.0 / 3}) {
        const std::string shown = host::format_double(v);
        EXPECT_EQ(std::stod(shown), v) << shown;
        // -0.0 == 0.0 holds, so the comparison above would pass with the minus sign lost; the sign
        // bit is compared on its own.
        EXPECT_EQ(std::signbit(std::stod(shown)), std::signbit(v)) << shown;
    }
    // Exactness must not cost readability: no padding digits, no trailing point, and no exponent
    // for 100.
    EXPECT_EQ(host::format_double(2.5), "2.5");
    EXPECT_EQ(host::format_double(100), "100");
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(host::format_double(inf), "inf");
    EXPECT_EQ(host::format_double(-inf), "-inf");
    // A NaN with its sign bit set is still written as the parser reads it.
    EXPECT_EQ(host::format_double(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(host::format_double(-std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Bytes from space to ~ stand as they are, except that a quote or a backslash gets a backslash in
// front. Other bytes become \x and two lowercase hex digits, so a tab is shown as \x09.
TEST(TextFormat, QuotesShowEveryCharacterFound) {
    // clang-format off
    const struct {
        // A std::string rather than a C string, because one case holds a NUL in the middle and
        // needs its length of 3 given.
        std::string text;
        const char* shown;
    } cases[] = {
        {"",                      "\"\""},
        {"climb!Climb",           "\"climb!Climb\""},
        {"say \"hi\"",            "\"say \\\"hi\\\"\""},
        {"C:\\panel",             "\"C:\\\\panel\""},
        {"tab\there",             "\"tab\\x09here\""},
        {std::string("a\0b", 3),  "\"a\\x00b\""},
        {"\x7f\xe9",              "\"\\x7f\\xe9\""},
        {"~ and space",           "\"~ and space\""},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(host::in_quotes(c.text), c.shown) << c.shown;
}

// A text with n separators gives n + 1 fields: "a,,b," has three commas and four fields, two of
// them empty. Empty text is therefore one empty field, not none.
TEST(TextFormat, FieldsAreTrimmedAndNoneIsLost) {
    // clang-format off
    const struct {
        const char* text;
        std::vector<std::string_view> fields;
    } cases[] = {
        {"",                  {""}},
        {"12",                {"12"}},
        {" 12 ,\t34\r",       {"12", "34"}},
        {"a,,b,",             {"a", "", "b", ""}},
        {",",                 {"", ""}},
        {"time, 0x10 , 7",    {"time", "0x10", "7"}},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(host::split_fields(c.text, ','), c.fields) << c.text;
    // Whitespace goes from both ends only; the space between x and y stays.
    EXPECT_EQ(host::trim(" \t\v\f\r\nx y\n"), "x y");
    EXPECT_EQ(host::trim("   "), "");
}

TEST(TextFormat, EditDistanceCountsEachKindOfEdit) {
    // clang-format off
    const struct {
        const char* a;
        const char* b;
        size_t edits;
    } cases[] = {
        {"",        "",        0},
        {"gauge",   "gauge",   0},
        {"abc",     "",        3},   // deletions
        {"",        "abc",     3},   // insertions
        {"65",      "6500",    2},
        {"638",     "683",     2},   // a swap is two substitutions
        {"guage",   "gauge",   2},
        {"Windw",   "Window",  1},
        {"kitten",  "sitting", 3},   // substitutions and an insertion
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(host::edit_distance(c.a, c.b), c.edits) << c.a << " / " << c.b;
        // Swapping the arguments turns insertions into deletions, so the count must be the same
        // both ways.
        EXPECT_EQ(host::edit_distance(c.b, c.a), c.edits) << c.b << " / " << c.a;
    }
}

}  // namespace
