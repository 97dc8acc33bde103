#pragma once

// What the twelve engine gauges must hold and show, shared by the native tests of
// the sources and the tests of the built module under Wine, so both builds meet
// the same values. Written out on their own, not taken from the module's tables.

#include <cstdint>
#include <limits>
#include <span>

namespace engine_cases {

enum class Kind { itt, ff, trq, rpm, oil, ft };

struct Gauge {
    const char* name;
    Kind kind;
    uint32_t variable;           // the needle's and readout's; the oil temperature needle's
    uint32_t pressure_variable;  // the oil pressure needle's; 0 elsewhere
};

// Linkage order.
inline constexpr Gauge GAUGES[] = {
    {"ITT1_Indicator", Kind::itt, 631, 0}, {"ITT2_Indicator", Kind::itt, 650, 0},
    {"FF1_Indicator", Kind::ff, 638, 0},   {"FF2_Indicator", Kind::ff, 657, 0},
    {"TRQ1_Indicator", Kind::trq, 629, 0}, {"TRQ2_Indicator", Kind::trq, 648, 0},
    {"RPM1_Indicator", Kind::rpm, 624, 0}, {"RPM2_Indicator", Kind::rpm, 643, 0},
    {"OIL1_Indicator", Kind::oil, 416, 418}, {"OIL2_Indicator", Kind::oil, 455, 457},
    {"FT1_Indicator", Kind::ft, 341, 0},   {"FT2_Indicator", Kind::ft, 341, 0},
};

struct ScaleEntry {
    int x;
    int y;
    double value;
};

inline constexpr ScaleEntry ITT_SCALE[] = {
    {63, 178, 0},   {48, 152, 10},  {47, 123, 20},  {53, 95, 30},    {71, 71, 40},
    {96, 56, 50},   {124, 51, 60},  {150, 56, 70},  {174, 71, 80},   {193, 95, 90},
    {200, 123, 100}, {198, 152, 110}, {183, 179, 120},
};
inline constexpr ScaleEntry TRQ_SCALE[] = {
    {63, 178, 0},   {48, 152, 10},  {47, 123, 20},  {53, 95, 30},    {71, 71, 40},
    {96, 56, 50},   {124, 51, 60},  {154, 58, 70},  {179, 75, 80},   {193, 95, 90},
    {199, 118, 100}, {200, 128, 105}, {198, 152, 110},
};
inline constexpr ScaleEntry FF_SCALE[] = {
    {48, 152, 0}, {47, 123, 1}, {53, 95, 2},  {71, 71, 3},   {96, 56, 4},    {124, 51, 5},
    {150, 56, 6}, {174, 71, 7}, {193, 95, 8}, {200, 123, 9}, {198, 152, 10},
};
inline constexpr ScaleEntry OIL_TEMP_SCALE[] = {
    {211, 95, 141}, {211, 95, 125}, {230, 121, 100}, {236, 167, 40}, {223, 193, 20}, {207, 208, 0},
};
inline constexpr ScaleEntry OIL_PRESS_SCALE[] = {
    {93, 210, 0}, {64, 149, 15000}, {75, 114, 19400}, {94, 93, 20000},
};
inline constexpr ScaleEntry FT_SCALE[] = {{27, 146, 0}, {94, 72, 50}, {161, 146, 100}};

struct Needle {
    int32_t bitmap;
    int x, y;          // position: the pivot on the dial
    int ofs_x, ofs_y;  // the pivot in the needle bitmap
    int32_t rate_limit;
    std::span<const ScaleEntry> scale;
};

struct MouseRecord {
    uint32_t rect_type;  // 1 parent, 3 end of parent, 0 end of list
    int x, y, width, height;
    uint32_t help_id;
};

inline constexpr MouseRecord PARENT_END[] = {{3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
inline constexpr MouseRecord ITT_FT_MOUSE[] = {{1, 0, 0, 0, 0, 0}, PARENT_END[0], PARENT_END[1]};
inline constexpr MouseRecord FF_MOUSE[] = {{1, 0, 0, 0, 0, 43816}, PARENT_END[0], PARENT_END[1]};
inline constexpr MouseRecord TRQ_MOUSE[] = {{1, 0, 0, 0, 0, 43888}, PARENT_END[0], PARENT_END[1]};
inline constexpr MouseRecord RPM_MOUSE[] = {{1, 0, 0, 0, 0, 43864}, PARENT_END[0], PARENT_END[1]};
inline constexpr MouseRecord OIL_MOUSE[] = {
    {1, 0, 0, 0, 0, 0},          {1, 19, 18, 135, 266, 43854}, {3, 0, 0, 0, 0, 0},
    {1, 155, 18, 135, 266, 43855}, {3, 0, 0, 0, 0, 0},         {3, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
};

// Everything of a gauge that depends only on its kind.
struct KindShape {
    int32_t background;
    Needle needle;         // the oil gauge's temperature needle
    Needle second_needle;  // the oil gauge's pressure needle; bitmap 0 elsewhere
    uint32_t readout_max_chars;  // 0: no readout
    int32_t cover_bitmap;        // 0: no cover
    int cover_x, cover_y;
    std::span<const MouseRecord> mouse;
};

inline constexpr Needle NO_NEEDLE = {0, 0, 0, 0, 0, 0, {}};

inline constexpr KindShape ITT_SHAPE = {
    4352, {4096, 123, 129, 6, 5, 3, ITT_SCALE}, NO_NEEDLE, 3, 0, 0, 0, ITT_FT_MOUSE};
inline constexpr KindShape FF_SHAPE = {
    4864, {4096, 123, 129, 6, 5, 1, FF_SCALE}, NO_NEEDLE, 4, 4880, 104, 110, FF_MOUSE};
inline constexpr KindShape TRQ_SHAPE = {
    4608, {4096, 123, 129, 6, 5, 3, TRQ_SCALE}, NO_NEEDLE, 3, 0, 0, 0, TRQ_MOUSE};
inline constexpr KindShape RPM_SHAPE = {
    5120, {4096, 123, 129, 6, 5, 6, ITT_SCALE}, NO_NEEDLE, 3, 0, 0, 0, RPM_MOUSE};
inline constexpr KindShape OIL_SHAPE = {5376,
                                        {5408, 171, 149, 1, 7, -3, OIL_TEMP_SCALE},
                                        {5408, 135, 149, 1, 7, 1, OIL_PRESS_SCALE},
                                        0, 5392, 107, 28, OIL_MOUSE};
inline constexpr KindShape FT_SHAPE = {
    5632, {5664, 94, 139, 5, 5, 1, FT_SCALE}, NO_NEEDLE, 0, 0, 0, 0, ITT_FT_MOUSE};

constexpr const KindShape& shape_of(Kind kind) {
    switch (kind) {
        case Kind::itt: return ITT_SHAPE;
        case Kind::ff: return FF_SHAPE;
        case Kind::trq: return TRQ_SHAPE;
        case Kind::rpm: return RPM_SHAPE;
        case Kind::oil: return OIL_SHAPE;
        case Kind::ft: return FT_SHAPE;
    }
    return ITT_SHAPE;
}

// ---- What the callbacks make of a simulator value ----

inline constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
inline constexpr double POSITIVE_INFINITY = std::numeric_limits<double>::infinity();

// A gauge with a readout: the needle's value, the readout's value and its text.
struct ReadoutCase {
    const char* what;
    double x;
    double needle;
    double readout;
    const char* text;
};

// x in degrees Fahrenheit; 1697 is 925 degrees Celsius to the bit, 2102 is 1150.
inline constexpr ReadoutCase ITT_CASES[] = {
    {"freezing point", 32.0, 0.0, 0.0, "000"},
    {"925 C, the end of the lower piece", 1697.0, 35.00000189189199, 35.00000189189199, "035"},
    {"just above 925 C, the upper piece", 1697.001, 35.000185185185195, 35.000185185185195, "035"},
    {"1150 C, the end of the middle piece", 2102.0, 110.0, 110.0, "110"},
    {"just above 1150 C, the cap", 2102.01, 110.0, 110.0, "110"},
    {"far hotter", 3000.0, 110.0, 110.0, "110"},
    {"below freezing, between -1 and 0", 14.0, -0.3783783988312648, -0.3783783988312648, "000"},
    {"minus sign counted in the width", -19.85, -1.0899399988556155, -1.0899399988556155, "-01"},
    {"the coldest that fits", -4724.0, -99.97598138008307, -99.97598138008307, "-99"},
    {"too cold for three characters", -4726.0, -100.01802342439767, -100.01802342439767, "---"},
    {"not a number", NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, "---"},
};

// x in pounds per hour; the needle in hundreds of kilograms, the readout in kilograms.
inline constexpr ReadoutCase FF_CASES[] = {
    {"no flow", 0.0, 0.0, 0.0, "0000"},
    {"1000 lb/h", 1000.0, 4.5359240000000005, 453.5924, "0453"},
    {"kilograms first, hundredths second", 22046.0, 99.99898050400002, 9999.898050400001, "9999"},
    {"10000 kg/h does not fit", 22046.3, 100.00034128120001, 10000.03412812, "----"},
    {"negative flow", -10.0, -0.045359239999999995, -4.535924, "-004"},
    {"infinite flow", POSITIVE_INFINITY, POSITIVE_INFINITY, POSITIVE_INFINITY, "----"},
};

// x as a fraction of full torque.
inline constexpr ReadoutCase TRQ_CASES[] = {
    {"negative raised to zero", -0.05, 0.0, 0.0, "000"},
    {"zero", 0.0, 0.0, 0.0, "000"},
    {"85 percent", 0.85, 85.0, 85.0, "085"},
    {"over 100 percent", 1.2, 120.0, 120.0, "120"},
    {"just under 29, truncated", 0.29, 28.999999999999996, 28.999999999999996, "028"},
    {"the most that fits", 9.999, 999.9000000000001, 999.9000000000001, "999"},
    {"1000 percent does not fit", 10.0, 1000.0, 1000.0, "---"},
};

// x in percent.
inline constexpr ReadoutCase RPM_CASES[] = {
    {"zero", 0.0, 0.0, 0.0, "000"},
    {"99.9 truncated", 99.9, 99.9, 99.9, "099"},
    {"100.4 truncated", 100.4, 100.4, 100.4, "100"},
    {"negative", -5.5, -5.5, -5.5, "-05"},
    {"1000 does not fit", 1000.0, 1000.0, 1000.0, "---"},
};

// A needle alone: the value it shows.
struct NeedleCase {
    const char* what;
    double x;
    double needle;
};

// x in the simulator's unit, shown against the Fahrenheit marks.
inline constexpr NeedleCase OIL_TEMP_CASES[] = {
    {"zero", 0.0, 0.0},
    {"the 100 mark", 1080.0, 100.0},
    {"the 125 mark", 1350.0, 125.0},
    {"141 times 10.8, the scale's far end", 141 * 10.8, 141.0},
    {"beyond the scale, unbounded", 2000.0, 185.18518518518516},
};

// Raw pressure passes unchanged; the scale places it.
inline constexpr NeedleCase OIL_PRESS_CASES[] = {
    {"zero", 0.0, 0.0},
    {"the 55 PSI mark", 15000.0, 15000.0},
    {"the 100 PSI mark", 20000.0, 20000.0},
    {"beyond the scale, unbounded", 25000.0, 25000.0},
};

// x in degrees Celsius; 0 to 100 on the dial.
inline constexpr NeedleCase FT_CASES[] = {
    {"far below the left end", -40.0, 0.0},
    {"the left end", -25.0, 0.0},
    {"just inside the left end", -24.99, 0.012500000000001954},
    {"one degree in", -24.0, 1.25},
    {"the top", 15.0, 50.0},
    {"just inside the right end", 54.9, 99.875},
    {"the right end", 55.0, 100.0},
    {"beyond the right end", 60.0, 100.0},
    {"not a number", NOT_A_NUMBER, 0.0},
};

}  // namespace engine_cases
