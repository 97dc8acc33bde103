#pragma once

// Where each needle points for each value: the points on the gauge's background
// that its scale table lists, in table order. The records turn these into the
// needles' scale tables and the artwork draws every mark on the line from the
// needle's pivot through its point, so the dials read what the needles show.

struct ScalePoint {
    int x;
    int y;
    double value;
};

// The 250-pixel dials turn about (123, 129), from the bottom left over the top
// to the bottom right.
inline constexpr ScalePoint ITT_SCALE_POINTS[] = {
    {63, 178, 0},  {48, 152, 10}, {47, 123, 20},  {53, 95, 30},   {71, 71, 40},
    {96, 56, 50},  {124, 51, 60}, {150, 56, 70},  {174, 71, 80},  {193, 95, 90},
    {200, 123, 100}, {198, 152, 110}, {183, 179, 120},
};
inline constexpr const ScalePoint (&RPM_SCALE_POINTS)[13] = ITT_SCALE_POINTS;

inline constexpr ScalePoint TRQ_SCALE_POINTS[] = {
    {63, 178, 0},  {48, 152, 10}, {47, 123, 20},  {53, 95, 30},   {71, 71, 40},
    {96, 56, 50},  {124, 51, 60}, {154, 58, 70},  {179, 75, 80},  {193, 95, 90},
    {199, 118, 100}, {200, 128, 105}, {198, 152, 110},
};

// Zero sits one tick further along than on the other 250-pixel dials.
inline constexpr ScalePoint FF_SCALE_POINTS[] = {
    {48, 152, 0}, {47, 123, 1}, {53, 95, 2},   {71, 71, 3},   {96, 56, 4},  {124, 51, 5},
    {150, 56, 6}, {174, 71, 7}, {193, 95, 8},  {200, 123, 9}, {198, 152, 10},
};

// The oil dial: temperature turns about (171, 149), hottest first; everything
// from 125 up shows at the 125 mark.
inline constexpr ScalePoint OIL_TEMP_SCALE_POINTS[] = {
    {211, 95, 141}, {211, 95, 125}, {230, 121, 100}, {236, 167, 40}, {223, 193, 20},
    {207, 208, 0},
};

// Pressure turns about (135, 149), in the simulator's raw unit: 15000, 19400
// and 20000 sit on the 55, 65 and 100 PSI marks.
inline constexpr ScalePoint OIL_PRESS_SCALE_POINTS[] = {
    {93, 210, 0}, {64, 149, 15000}, {75, 114, 19400}, {94, 93, 20000},
};

// The fuel temperature dial turns about (94, 139).
inline constexpr ScalePoint FT_SCALE_POINTS[] = {
    {27, 146, 0}, {94, 72, 50}, {161, 146, 100},
};
