/*
 * Turns doubles and 32-bit values into text through std::to_chars, whose output does not depend on
 * the locale; NaN and infinities are spelled out beforehand.
 */
#include <charconv>
#include <cmath>

#include "render.h"

namespace inspect {

std::string format_real(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string format_hex(uint32_t value) {
    // A uint32_t needs at most 8 hex digits.
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    return "0x" + std::string(buffer, result.ptr);
}

}  // namespace inspect
