#pragma once

// Where things sit on the engine dials, in pixels of each gauge's background
// bitmap, read by the records and by the artwork alike: the needles' pivots, the
// readout box, the cover icons and the scale points.

struct DialPoint {
    int x;
    int y;
};

struct DialBox {
    int x;
    int y;
    int width;
    int height;
};

// The 250-pixel dials (ITT, FF, TRQ, RPM): their needle, bitmap 4096, turns
// about ARC_DIAL_PIVOT on the dial and about ARC_NEEDLE_PIVOT in its own bitmap.
inline constexpr DialPoint ARC_DIAL_PIVOT = {123, 129};
inline constexpr DialPoint ARC_NEEDLE_PIVOT = {6, 5};
// The digital readout's window under the dial.
inline constexpr DialBox READOUT_BOX = {84, 179, 80, 27};
// The fuel flow dial's KG/H x100 box, repainted over the needle's hub by icon 4880.
inline constexpr DialBox FF_COVER_BOX = {104, 110, 43, 65};

// The oil dial: two needles, bitmap 5408, turning about their own pivots, and
// the band down the middle, icon 5392, over both hubs.
inline constexpr DialPoint OIL_TEMPERATURE_PIVOT = {171, 149};
inline constexpr DialPoint OIL_PRESSURE_PIVOT = {135, 149};
inline constexpr DialPoint OIL_NEEDLE_PIVOT = {1, 7};
inline constexpr DialBox OIL_COVER_BOX = {107, 28, 89, 247};

// The fuel temperature dial: its needle, bitmap 5664.
inline constexpr DialPoint FT_DIAL_PIVOT = {94, 139};
inline constexpr DialPoint FT_NEEDLE_PIVOT = {5, 5};

// Where each needle points for each value: the points on the gauge's background
// that its scale table lists, in table order. The records turn these into the
// needles' scale tables and the artwork draws every mark on the line from the
// needle's pivot through its point, so the dials read what the needles show.
struct ScalePoint {
    int x;
    int y;
    double value;
};

// The 250-pixel dials turn from the bottom left over the top to the bottom right.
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

// Oil temperature, hottest first; everything from 125 up shows at the 125 mark.
inline constexpr ScalePoint OIL_TEMP_SCALE_POINTS[] = {
    {211, 95, 141}, {211, 95, 125}, {230, 121, 100}, {236, 167, 40}, {223, 193, 20},
    {207, 208, 0},
};

// Oil pressure, in the simulator's raw unit: 15000, 19400 and 20000 sit on the
// 55, 65 and 100 PSI marks.
inline constexpr ScalePoint OIL_PRESS_SCALE_POINTS[] = {
    {93, 210, 0}, {64, 149, 15000}, {75, 114, 19400}, {94, 93, 20000},
};

// Fuel temperature.
inline constexpr ScalePoint FT_SCALE_POINTS[] = {
    {27, 146, 0}, {94, 72, 50}, {161, 146, 100},
};
