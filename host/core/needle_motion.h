#pragma once

// How fast a needle follows its value. A needle's `rate_limit` N above 1 makes
// it move, each panel cycle, 1/N of the way from the value it shows to the
// value its callback gave, so that it swings over and settles instead of
// jumping; it starts from its rest (the scale's first value) when installed.
// 0, 1 and negative values, and a value or target that is not finite, move it
// at once. Once the remaining turn is under SETTLED_DEGREES it stops on the
// target, so that a steady needle is not drawn again every cycle.

#include <cstdint>

namespace host {

constexpr double SETTLED_DEGREES = 0.05;

// The value a rate-limited needle shows after one more cycle.
double rate_limited_value(double shown, double target, int32_t rate_limit);

}  // namespace host
