/*
 * Turns a table of values and points into needle angles, then looks values up in it. The table
 * must be filled first, because the lookup reads only the stored degrees and not the points. A
 * null table is left alone by the fill and gives 0 in the lookups.
 */
#include "needle_scale.h"

#include <cmath>
#include <numbers>

namespace host {

double direction_degrees(PIXPOINT pivot, PIXPOINT pt) {
    const double dx = static_cast<double>(pt.x) - pivot.x;
    const double dy = static_cast<double>(pt.y) - pivot.y;
    if (dx == 0.0 && dy == 0.0) return 0.0;
    double d = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (d <= -180.0) d += 360.0;
    return d;
}

void fill_scale_degrees(NONLINEARITY* scale, uint32_t size, PIXPOINT pivot) {
    if (scale == nullptr) return;
    for (uint32_t i = 0; i < size; ++i) {
        double d = direction_degrees(pivot, scale[i].pt);
        if (i > 0) {
            // The entry before is already unwrapped, so turns add up and degrees may pass 180:
            // after 170, a raw -170 becomes 190, a step of 20 instead of -340.
            const double previous = scale[i - 1].degrees;
            while (d - previous > 180.0) d -= 360.0;
            while (d - previous <= -180.0) d += 360.0;
        }
        scale[i].degrees = d;
    }
}

double scale_degrees(const NONLINEARITY* scale, uint32_t size, double value) {
    if (scale == nullptr || size == 0) return 0.0;
    // NaN fails every comparison below and would fall through to the last entry, so it is caught
    // here.
    if (std::isnan(value) || size == 1) return scale[0].degrees;
    const NONLINEARITY& first = scale[0];
    const NONLINEARITY& last = scale[size - 1];
    const bool rising = last.value >= first.value;
    // Beyond the ends, in the table's own direction.
    if (rising ? value <= first.value : value >= first.value) return first.degrees;
    if (rising ? value >= last.value : value <= last.value) return last.degrees;
    for (uint32_t i = 0; i + 1 < size; ++i) {
        const NONLINEARITY& a = scale[i];
        const NONLINEARITY& b = scale[i + 1];
        const bool inside = a.value <= b.value ? (value >= a.value && value <= b.value)
                                               : (value <= a.value && value >= b.value);
        if (!inside) continue;
        if (a.value == b.value) return a.degrees;
        // Both differences share a sign, so t stays within 0 to 1 on falling segments too: from 20
        // to 10, a value of 15 gives 0.5.
        const double t = (value - a.value) / (b.value - a.value);
        return a.degrees + t * (b.degrees - a.degrees);
    }
    // A table that is not monotonic and misses the value: the nearest end.
    return std::fabs(value - first.value) <= std::fabs(value - last.value) ? first.degrees
                                                                           : last.degrees;
}

double scale_rest_value(const NONLINEARITY* scale, uint32_t size) {
    return scale == nullptr || size == 0 ? 0.0 : scale[0].value;
}

}  // namespace host
