#pragma once

// What "ZEL CLIMB" must do, shared by the native tests of its sources and the
// tests of the built module under Wine, so both builds meet the same values.

#include <limits>

struct ClimbScalePoint {
    int x;
    int y;
    double value;
};

inline constexpr ClimbScalePoint CLIMB_SCALE[] = {
    {133, 80, -6000}, {130, 92, -5000}, {120, 110, -4000}, {110, 119, -3500},
    {98, 127, -3000}, {82, 131, -2500}, {67, 132, -2000},  {47, 126, -1500},
    {28, 112, -1000}, {20, 102, -700},  {15, 94, -500},    {13, 85, -300},
    {12, 76, -100},   {11, 71, 0},      {12, 67, 100},     {14, 58, 300},
    {17, 50, 500},    {21, 42, 700},    {28, 31, 1000},    {47, 17, 1500},
    {67, 12, 2000},   {83, 12, 2500},   {98, 16, 3000},    {110, 23, 3500},
    {120, 33, 4000},  {130, 50, 5000},  {133, 63, 6000},
};

// One update: the three power conditions and the raw vertical speed in, what the
// gauge shows out.
struct ClimbCase {
    const char* what;
    double power_1, power_2, power_3;
    double raw_vertical_speed;  // metres per second times 256
    bool looks_up_vertical_speed;
    double needle;  // climb_needle_cb's result
    double flag;    // power_flag_cb's result
};

inline constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

inline constexpr ClimbCase CLIMB_CASES[] = {
    {"all power conditions off", 0.0, 0.0, 0.0, 2560.0, false, 0.0, 1.0},
    {"minus zero is off", -0.0, -0.0, -0.0, 2560.0, false, 0.0, 1.0},
    {"first condition alone", 1.0, 0.0, 0.0, 256.0, true, 196.85039370078738, 0.0},
    {"second condition alone", 0.0, 1.0, 0.0, 256.0, true, 196.85039370078738, 0.0},
    {"third condition alone, negative", 0.0, 0.0, -1.0, 256.0, true, 196.85039370078738, 0.0},
    {"a not-a-number condition counts", NOT_A_NUMBER, 0.0, 0.0, 256.0, true, 196.85039370078738,
     0.0},
    {"tiny negative condition counts", 0.0, -1e-300, 0.0, -256.0, true, -196.85039370078738, 0.0},
    {"level flight", 28.0, 0.0, 0.0, 0.0, true, 0.0, 0.0},
    {"descent", 1.0, 1.0, 1.0, -2600.937, true, -1999.9823142224407, 0.0},
    {"just under the climb limit", 1.0, 0.0, 0.0, 7802.0, true, 5999.323326771653, 0.0},
    {"over the climb limit", 1.0, 0.0, 0.0, 7803.0, true, 6000.0, 0.0},
    {"far over the climb limit", 1.0, 0.0, 0.0, 1e9, true, 6000.0, 0.0},
    {"over the descent limit", 1.0, 0.0, 0.0, -7803.0, true, -6000.0, 0.0},
    {"infinite descent", 1.0, 0.0, 0.0, -std::numeric_limits<double>::infinity(), true, -6000.0,
     0.0},
};
