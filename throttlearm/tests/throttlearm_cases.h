#pragma once

// What "throttlearm" must do, shared by the native tests of its sources and the
// tests of the built module under Wine, so both builds meet the same values.

#include <cstdint>
#include <limits>

// The autothrottle arm state in, the switch icon's picture number out:
// -1 no picture (the handle-down background shows), 0 the handle-up picture.
struct SwitchCase {
    const char* what;
    double arm_state;
    double picture;
};

inline constexpr double INFINITE = std::numeric_limits<double>::infinity();

inline constexpr SwitchCase SWITCH_CASES[] = {
    {"not armed", 0.0, -1.0},
    {"minus zero is not armed", -0.0, -1.0},
    {"not a number is not armed", std::numeric_limits<double>::quiet_NaN(), -1.0},
    {"armed", 1.0, 0.0},
    {"tiny positive is armed", 1e-300, 0.0},
    {"tiny negative is armed", -1e-300, 0.0},
    {"smallest subnormal is armed", std::numeric_limits<double>::denorm_min(), 0.0},
    {"negative is armed", -1.0, 0.0},
    {"plus infinity is armed", INFINITE, 0.0},
    {"minus infinity is armed", -INFINITE, 0.0},
    {"any other value is armed", 123.0, 0.0},
};

// The autothrottle arm state's variable and the event a click sends.
inline constexpr uint32_t ARM_STATE_VARIABLE = 123;
inline constexpr uint32_t ARM_KEY_EVENT = 0x10144;
inline constexpr int32_t SWITCH_WIDTH = 29;
inline constexpr int32_t SWITCH_HEIGHT = 26;
