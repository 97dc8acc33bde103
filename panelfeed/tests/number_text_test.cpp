// The module's own number text against the C library's "%.17g": the same
// characters for every kind of double, so that what the sender writes reads
// back exactly wherever it is parsed.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "number_text.h"

namespace {

// The 8 spare bytes let a text slightly over the limit fail the length check instead of running
// past the array. The string is built from the returned length because no terminating zero is
// written.
std::string ours(double v) {
    char out[MAX_NUMBER_TEXT + 8];
    const size_t n = write_number(v, out);
    EXPECT_LE(n, MAX_NUMBER_TEXT);
    return std::string(out, n);
}

std::string printf_17g(double v) {
    char out[64];
    std::snprintf(out, sizeof out, "%.17g", v);
    return out;
}

// The edges sit on both sides of each change of form: 1e-4 stays fixed and 1e-5 takes an exponent,
// as do 1e16 and 1e17. 2^53 is the first whole number past the short path for whole numbers, and
// -0.0 must keep its sign.
TEST(NumberText, TheSameCharactersAsPrintf) {
    const double edges[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            0.5,
                            1300.5,
                            1e16,
                            1e17,
                            9.999999999999999e16,
                            1e-4,
                            1e-5,
                            0.00012345,
                            123456789012345678.0,
                            4503599627370496.5,
                            9007199254740992.0,
                            9007199254740993.0,
                            5e-324,
                            2.2250738585072009e-308,
                            2.2250738585072014e-308,
                            1.7976931348623157e308,
                            0.30000000000000004,
                            99999999999999999.0,
                            0.99999999999999989,
                            1.0 / 3.0,
                            -2.0 / 3.0,
                            60.0 / 0.3048 / 256.0,
                            65535.0,
                            4294967296.0,
                            1e22,
                            1e23,
                            8e-323};
    for (double v : edges) EXPECT_EQ(ours(v), printf_17g(v)) << std::bit_cast<uint64_t>(v);

    // The fixed seed gives the same bit patterns on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(25);
    std::uniform_real_distribution<double> readings(-20000.0, 20000.0);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        // Every bit pattern, and values of the size the gauges read, with
        // short decimal forms among them (a trace's 1150.5, a model's 0.1).
        double v = std::bit_cast<double>(random());
        if (i % 3 == 1) v = readings(random);
        if (i % 3 == 2) v = std::round(readings(random) * 1000.0) / 1000.0;
        // Bit patterns with all exponent bits set are infinities or NaNs, which write_number does
        // not take.
        if (!std::isfinite(v)) continue;
        // Stops at the first mismatch rather than reporting thousands; the printed bits identify
        // the exact double.
        ASSERT_EQ(ours(v), printf_17g(v)) << std::bit_cast<uint64_t>(v);
        ++checked;
    }
    // About 1 in 2048 of the 66667 raw patterns is skipped, some 33 values, so a lower count means
    // the loop lost its cases.
    EXPECT_GT(checked, 190000);
}

TEST(NumberText, WholeNumbers) {
    char out[24];
    EXPECT_EQ(std::string(out, write_whole(0, out)), "0");
    EXPECT_EQ(std::string(out, write_whole(4294967295u, out)), "4294967295");
    // 20 digits, exactly filling the reversing buffer in write_whole.
    EXPECT_EQ(std::string(out, write_whole(UINT64_MAX, out)), "18446744073709551615");
}

}  // namespace
