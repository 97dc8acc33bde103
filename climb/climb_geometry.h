#pragma once

// Where things sit on the vertical speed dial, in pixels of its 147 x 147
// background, read by the records and by the artwork alike.

struct DialPoint {
    int x;
    int y;
};

// The needle, bitmap 4352, turns about DIAL_PIVOT on the dial and about
// NEEDLE_PIVOT in its own bitmap.
inline constexpr DialPoint DIAL_PIVOT = {72, 72};
inline constexpr DialPoint NEEDLE_PIVOT = {6, 6};

// The power flag's window: the flag icon's place and size.
inline constexpr DialPoint FLAG_WINDOW = {93, 67};
inline constexpr int FLAG_WIDTH = 18;
inline constexpr int FLAG_HEIGHT = 9;

// Where the needle points for each value, in feet per minute: the points of its
// scale table, in table order. Zero points left; climb runs clockwise over the
// top, descent anticlockwise under the bottom, and both ends meet on the right.
// The artwork draws each mark on the line from the pivot through its point.
struct ScalePoint {
    int x;
    int y;
    double value;
};

inline constexpr ScalePoint CLIMB_SCALE_POINTS[] = {
    {133, 80, -6000}, {130, 92, -5000}, {120, 110, -4000},
    {110, 119, -3500}, {98, 127, -3000}, {82, 131, -2500},
    {67, 132, -2000}, {47, 126, -1500}, {28, 112, -1000},
    {20, 102, -700},  {15, 94, -500},   {13, 85, -300},
    {12, 76, -100},   {11, 71, 0},      {12, 67, 100},
    {14, 58, 300},    {17, 50, 500},    {21, 42, 700},
    {28, 31, 1000},   {47, 17, 1500},   {67, 12, 2000},
    {83, 12, 2500},   {98, 16, 3000},   {110, 23, 3500},
    {120, 33, 4000},  {130, 50, 5000},  {133, 63, 6000},
};
inline constexpr int CLIMB_SCALE_SIZE = sizeof CLIMB_SCALE_POINTS / sizeof CLIMB_SCALE_POINTS[0];
static_assert(CLIMB_SCALE_SIZE == 27);
