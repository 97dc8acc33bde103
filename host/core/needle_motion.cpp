/*
 * Closes part of the gap on each call: 0 toward 100 at limit 4 gives 25, then 43.75.
 */
#include "needle_motion.h"

#include <cmath>

namespace host {

double rate_limited_value(double shown, double target, int32_t rate_limit) {
    if (rate_limit <= 1 || !std::isfinite(shown) || !std::isfinite(target)) return target;
    return shown + (target - shown) / rate_limit;
}

}  // namespace host
