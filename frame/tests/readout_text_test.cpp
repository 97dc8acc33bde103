#include "readout_text.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct TruncationCase {
    double value;
    int32_t expected;
};

// A plain cast is undefined for the last six rows; the helper gives each a value.
const TruncationCase truncation_cases[] = {
    {35.9, 35},
    {-1.7, -1},
    {0.9, 0},
    {-0.9, 0},
    {-0.0, 0},
    {2147483647.0, 2147483647},
    {2147483647.9, 2147483647},
    {-2147483648.0, INT32_MIN},
    {-2147483648.9, INT32_MIN},
    {2147483648.0, INT32_MAX},
    {1e300, INT32_MAX},
    {inf, INT32_MAX},
    {-2147483649.0, INT32_MIN},
    {-inf, INT32_MIN},
    {nan, 0},
};

TEST(TruncateToInt32, IsDefinedForEveryDouble) {
    for (const TruncationCase& c : truncation_cases) {
        EXPECT_EQ(truncate_to_int32(c.value), c.expected) << "value " << c.value;
    }
}

// A buffer of exactly max_chars + 1 bytes, as the host's contract gives: a write
// past it is caught by the address sanitizer.
std::string readout(uint32_t max_chars, const char* format, double value) {
    auto text = std::make_unique<char[]>(max_chars + 1);
    write_readout_number(text.get(), max_chars, format, value);
    return text.get();
}

struct NumberCase {
    uint32_t max_chars;
    const char* format;
    double value;
    const char* expected;
};

const NumberCase number_cases[] = {
    {3, "%03ld", 0.0, "000"},
    {3, "%03ld", 35.00000189189199, "035"},
    {3, "%03ld", -0.5, "000"},
    {3, "%03ld", -1.09, "-01"},
    {3, "%03ld", -99.9, "-99"},
    {4, "%04d", 453.5924, "0453"},
    {4, "%04d", 9999.9, "9999"},
    {5, "%05d", -500.0, "-0500"},
    {5, "%05d", -0.9, "00000"},
    {3, "%03d", 1000.0, "---"},   // would read as 100
    {4, "%04d", 10000.0, "----"},
    {3, "%03ld", -100.0, "---"},
    {5, "%05d", -10000.0, "-----"},
    {5, "%05d", nan, "-----"},
    {5, "%05d", inf, "-----"},
    {5, "%05d", -inf, "-----"},
    {3, "%03d", 3e9, "---"},
};

TEST(WriteReadoutNumber, FormatsTheTruncatedValueOrDashesWhenItDoesNotFit) {
    for (const NumberCase& c : number_cases) {
        EXPECT_EQ(readout(c.max_chars, c.format, c.value), c.expected)
            << c.format << " of " << c.value << " in " << c.max_chars;
    }
}

// Formats wider than any readout's: the text is built in the helper's own
// scratch first, which must hold it or turn it into dashes.
TEST(WriteReadoutNumber, WideFieldsFitTheScratchOrShowDashes) {
    EXPECT_EQ(readout(100, "%80d", 5.0), std::string(79, ' ') + "5");
    EXPECT_EQ(readout(1022, "%1022d", -7.0), std::string(1020, ' ') + "-7");
    EXPECT_EQ(readout(2000, "%1100d", 5.0), std::string(2000, '-'));
}

TEST(WriteReadoutNumber, RewritesTheWholeText) {
    auto text = std::make_unique<char[]>(6);
    write_readout_number(text.get(), 5, "%05d", -10000.0);
    write_readout_number(text.get(), 5, "%d", 7.0);
    EXPECT_STREQ(text.get(), "7");
}

TEST(WriteReadoutWord, PadsToTheFieldWidthAndNeverOverruns) {
    auto text = std::make_unique<char[]>(5);
    write_readout_word(text.get(), 4, "%4s", "SEL");
    EXPECT_STREQ(text.get(), " SEL");
    write_readout_word(text.get(), 4, "%3s", "   ");
    EXPECT_STREQ(text.get(), "   ");
    write_readout_word(text.get(), 4, "%s", "TOO LONG");
    EXPECT_STREQ(text.get(), "----");
}

}  // namespace
