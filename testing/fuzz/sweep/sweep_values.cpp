/*
 * Makes the sweep's input values: a seeded random stream and fixed lists of awkward doubles and
 * integers. The random doubles are assembled from the bits of the integer stream, so one state
 * decides both. The double list starts from hand-picked bit patterns and grows by passing each
 * threshold through the neighbour helper.
 */
#include "sweep_values.h"

#include <bit>
#include <cmath>
#include <limits>

namespace sweep {

// Advances the state by a fixed odd step, then mixes a copy, so equal states give equal sequences.
uint64_t Random::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The lowest bit picks the branch; the bounded branch draws a second number for its mantissa, so
// calls use up one or two steps of the stream.
double Random::next_double() {
    const uint64_t bits = next();
    if (bits & 1) return std::bit_cast<double>(bits);
    // Sign, an exponent from -8 to 24, and a random mantissa.
    const uint64_t sign = bits & 0x8000000000000000ull;
    // The remainder 0 to 32 gives a biased exponent of 1015 to 1047.
    const uint64_t exponent = 1023 - 8 + ((bits >> 52) & 0x7FF) % 33;
    const uint64_t mantissa = next() & 0x000FFFFFFFFFFFFFull;
    return std::bit_cast<double>(sign | (exponent << 52) | mantissa);
}

// Appends 14 values. Near 2^63 doubles lie over 1 apart, so the steps there only repeat the
// threshold.
void add_neighbours(std::vector<double>& values, double threshold) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (double t : {threshold, -threshold}) {
        values.push_back(t);
        values.push_back(std::nextafter(t, inf));
        values.push_back(std::nextafter(t, -inf));
        for (double step : {0.5, 1.0}) {
            values.push_back(t + step);
            values.push_back(t - step);
        }
    }
}

std::vector<double> special_doubles() {
    using limits = std::numeric_limits<double>;
    std::vector<double> values = {
        0.0,
        -0.0,
        limits::infinity(),
        -limits::infinity(),
        limits::quiet_NaN(),
        -limits::quiet_NaN(),
        limits::signaling_NaN(),
        -limits::signaling_NaN(),
        std::bit_cast<double>(0x7FF0000000000001ull),  // smallest signalling payload
        std::bit_cast<double>(0x7FFFFFFFFFFFFFFFull),  // largest payload
        std::bit_cast<double>(0xFFF8000000000001ull),
        limits::denorm_min(),
        -limits::denorm_min(),
        std::bit_cast<double>(0x000FFFFFFFFFFFFFull),  // largest denormal
        -std::bit_cast<double>(0x000FFFFFFFFFFFFFull),
        limits::min(),
        -limits::min(),
        limits::max(),
        -limits::max(),
        limits::epsilon(),
        -limits::epsilon(),
    };
    for (double t : {2147483648.0, 2147483647.0, 2147483649.0, 4294967296.0,
                     9223372036854775808.0}) {
        add_neighbours(values, t);
    }
    for (double power = 1.0; power <= 1e12; power *= 10.0) {
        add_neighbours(values, power);
        add_neighbours(values, power - 1.0);
    }
    return values;
}

std::vector<int32_t> special_int32s() {
    return {0,  1,   -1,   2,    INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1,
            10, 100, 1000, 4096, 65535,     65536,     -65536,        0x7FFF};
}

}  // namespace sweep
