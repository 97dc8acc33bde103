// The one number reader of the command line, scripts, panel.cfg, traces and the
// model file.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numbers.h"

namespace {

// Empty results spelled with their type, so a row of the table below can say which of the two
// readers has to refuse its text.
constexpr std::optional<uint32_t> NO_U32;
constexpr std::optional<int32_t> NO_I32;

// Each text goes through both readers, so a row also shows where their ranges part: "2147483648"
// is read as unsigned but is one too many for int32_t, while "-1" is read only as signed.
TEST(Numbers, WholeNumbersAreDecimalOrHexNeverOctal) {
    const struct {
        const char* text;
        std::optional<uint32_t> as_uint32;
        std::optional<int32_t> as_int32;
    } cases[] = {
        {"0", 0u, 0},
        {"010", 10u, 10},  // a leading zero is a zero, not octal
        {"0106", 106u, 106},
        {"08", 8u, 8},
        {"09", 9u, 9},
        {"0x10", 16u, 16},
        {"0X1f", 31u, 31},
        {"0x0A", 10u, 10},
        {"0xFFFFFFFF", 0xFFFFFFFFu, NO_I32},
        {"4294967295", 4294967295u, NO_I32},
        {"4294967296", NO_U32, NO_I32},
        {"0x100000000", NO_U32, NO_I32},
        {"2147483647", 2147483647u, 2147483647},
        {"2147483648", 2147483648u, NO_I32},
        {"-1", NO_U32, -1},
        {"-2147483648", NO_U32, std::numeric_limits<int32_t>::min()},
        {"-2147483649", NO_U32, NO_I32},
        {"-0x10", NO_U32, NO_I32},  // a minus goes with decimal only
        {"0x-1", NO_U32, NO_I32},
        {"+5", NO_U32, NO_I32},
        {"0x", NO_U32, NO_I32},
        {"x10", NO_U32, NO_I32},
        {"", NO_U32, NO_I32},
        {" 5", NO_U32, NO_I32},  // blanks are the caller's to trim
        {"5 ", NO_U32, NO_I32},
        {"1.0", NO_U32, NO_I32},
        {"1e3", NO_U32, NO_I32},
        {"09z", NO_U32, NO_I32},
        {"0b101", NO_U32, NO_I32},
        {"0o17", NO_U32, NO_I32},
    };
    for (const auto& c : cases) {
        // Whole optionals are compared, and an empty one equals only another empty one, so a
        // reader that answered 0 for refused text would fail. The quotes in the message make an
        // empty text or a stray blank visible.
        EXPECT_EQ(host::parse_uint32(c.text), c.as_uint32) << '"' << c.text << '"';
        EXPECT_EQ(host::parse_int32(c.text), c.as_int32) << '"' << c.text << '"';
    }
}

// This reader takes neither sign nor hex prefix: "0x10" is refused although 16 would be within its
// limit of 255.
TEST(Numbers, DigitsAloneUpToTheLargest) {
    // clang-format off
    const struct {
        const char* text;
        // The limit itself is still accepted: with 65535 here, "65535" is read and "65536" gives
        // nothing.
        uint32_t largest;
        std::optional<uint32_t> value;
    } cases[] = {
        {"0",           9,          0u},
        {"49200",       65535,      49200u},
        {"65535",       65535,      65535u},
        {"65536",       65535,      std::nullopt},
        {"007",         255,        7u},           // leading zeros are zeros
        {"4294967295",  UINT32_MAX, 4294967295u},
        {"4294967296",  UINT32_MAX, std::nullopt},
        {"99999999999999999999", UINT32_MAX, std::nullopt},  // stops before it overflows
        {"",            9,          std::nullopt},
        {"-1",          9,          std::nullopt},
        {"+1",          9,          std::nullopt},
        {"0x10",        255,        std::nullopt},
        {" 1",          9,          std::nullopt},
        {"1.5",         9,          std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(host::parse_digits(c.text, c.largest), c.value) << c.text;
}

// The finite values expected here, such as -256.5 and 0.25, are exact in binary, so plain equality
// works without a tolerance. Hex is taken for unsigned whole numbers only: "0x10" is 16, but
// "0x1.8" and "-0x10" are refused.
TEST(Numbers, ValuesTakeFractionsExponentsAndSpecialValues) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        std::optional<double> value;
        // clang-format off
    } cases[] = {
        {"0", 0.0},          {"010", 10.0},      {"-256.5", -256.5}, {".5", 0.5},
        {"-.5", -0.5},       {"1e3", 1000.0},    {"-3.25e2", -325.0}, {"2.5E-1", 0.25},
        {"0x10", 16.0},      {"0X1F", 31.0},     {"inf", inf},        {"INF", inf},
        {"-inf", -inf},      {"", std::nullopt}, {"+1", std::nullopt}, {"1,5", std::nullopt},
        {"0x1.8", std::nullopt}, {"-0x10", std::nullopt}, {"1e", std::nullopt}, {"e5", std::nullopt},
        {"infinity", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"one", std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(host::parse_double(c.text), c.value) << '"' << c.text << '"';
    // NaN is unequal even to itself, so a row in the table above would fail on the right answer.
    // These spellings are tested with isnan instead.
    for (const char* nan : {"nan", "NaN", "NAN"}) {
        const std::optional<double> value = host::parse_double(nan);
        // This has to stop the test when nothing was read, because the next line dereferences the
        // optional.
        ASSERT_TRUE(value.has_value()) << nan;
        EXPECT_TRUE(std::isnan(*value)) << nan;
    }
}

}  // namespace
