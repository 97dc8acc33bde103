#pragma once

// The doubles and integers the callback sweep passes: every special value, the
// neighbours of each threshold, and random bit patterns.

#include <cstdint>
#include <vector>

namespace sweep {

// splitmix64: small, fast, and the same sequence on every machine for a seed.
struct Random {
    uint64_t state;
    uint64_t next();
    int32_t next_int32() { return static_cast<int32_t>(next() >> 32); }
    // Alternately any 64-bit pattern and a number of a magnitude the gauges
    // show (2^-8 to 2^24, either sign), which raw patterns rarely hit.
    double next_double();
};

// +-0, +-infinity, quiet and signalling not-a-numbers of both signs and several
// payloads, the smallest and largest denormals, the smallest normal, the largest
// finite values, the 32-bit integer limits, and every power of ten (and one less)
// that a readout's digit count turns on, each with its nearest neighbours.
std::vector<double> special_doubles();

// Each threshold, its nearest doubles on either side, and +-0.5 and +-1 around it.
void add_neighbours(std::vector<double>& values, double threshold);

// 0, +-1, the 32-bit limits and a few coordinates inside and outside a gauge.
std::vector<int32_t> special_int32s();

}  // namespace sweep
