#pragma once

// What "talvik" must do, shared by the native tests of its sources, the tests of
// the built module under Wine and the artwork test, so all meet the same values.

#include <cstdint>
#include <limits>

inline constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
inline constexpr double ENDLESS = std::numeric_limits<double>::infinity();

inline constexpr uint32_t GREY = 0xEBEBEB;
inline constexpr uint32_t GREEN = 0x00C000;
inline constexpr uint32_t BLACK = 0x000000;
inline constexpr uint32_t RED = 0x0000FF;
inline constexpr uint32_t DULL_RED = 0x2F2FBF;

// One text element as the host reads it, numbered 1 to 12 in drawing order.
struct TextElementRecord {
    const char* what;
    int32_t x;
    int32_t y;
    uint32_t box_width;
    uint32_t box_height;
    uint32_t max_chars;
    uint32_t fg_color;
    uint32_t hilite_color;
    uint32_t source_ids[3];
};

inline constexpr TextElementRecord TEXT_ELEMENTS[12] = {
    {"1 selected altitude", 225, 18, 64, 17, 5, GREY, RED, {109, 0, 0}},
    {"2 ALT", 160, 15, 34, 20, 3, GREY, RED, {108, 0, 0}},
    {"3 selected vertical speed", 225, 52, 64, 17, 5, GREEN, RED, {120, 0, 0}},
    {"4 selected speed", 192, 34, 75, 17, 4, BLACK, RED, {116, 118, 0}},
    {"5 AP", 50, 16, 34, 20, 3, GREY, RED, {103, 0, 0}},
    {"6 HDG", 50, 42, 34, 20, 3, GREEN, RED, {106, 0, 0}},
    {"7 BC", 106, 16, 34, 20, 3, GREY, RED, {113, 0, 0}},
    {"8 NAV", 106, 42, 34, 20, 3, GREY, RED, {105, 0, 0}},
    {"9 APR", 160, 34, 34, 20, 3, GREY, RED, {112, 0, 0}},
    {"10 SEL label", 192, 15, 34, 20, 4, GREY, DULL_RED, {0, 0, 0}},
    {"11 V/S label", 192, 50, 34, 20, 4, GREEN, DULL_RED, {0, 0, 0}},
    {"12 IAS label", 192, 34, 34, 20, 4, BLACK, DULL_RED, {115, 0, 0}},
};

// One call of an element's value callback: what it is passed, the whole text it
// leaves and what it returns.
struct TextCase {
    int element;  // 1 to 12
    double value;
    const char* text;
    double returns;
};

constexpr int SELECTED_ALTITUDE = 1;
constexpr int SELECTED_VERTICAL_SPEED = 3;
constexpr int SELECTED_SPEED = 4;

// Clamped to 0 ... 99999, not-a-number to 0; the clamped value is returned.
inline constexpr TextCase SELECTED_ALTITUDE_CASES[] = {
    {SELECTED_ALTITUDE, 35000.0, "35000", 35000.0},
    {SELECTED_ALTITUDE, 250.7, "00250", 250.7},
    {SELECTED_ALTITUDE, 0.5, "00000", 0.5},
    {SELECTED_ALTITUDE, 0.0, "00000", 0.0},
    {SELECTED_ALTITUDE, 99999.0, "99999", 99999.0},
    {SELECTED_ALTITUDE, 99998.99, "99998", 99998.99},
    {SELECTED_ALTITUDE, 99999.01, "99999", 99999.0},
    {SELECTED_ALTITUDE, 100000.0, "99999", 99999.0},
    {SELECTED_ALTITUDE, 1e300, "99999", 99999.0},
    {SELECTED_ALTITUDE, ENDLESS, "99999", 99999.0},
    {SELECTED_ALTITUDE, -20.0, "00000", 0.0},
    {SELECTED_ALTITUDE, -1e-300, "00000", 0.0},
    {SELECTED_ALTITUDE, -ENDLESS, "00000", 0.0},
    {SELECTED_ALTITUDE, NOT_A_NUMBER, "00000", 0.0},
};

// Not clamped; the minus sign counts in the five characters. A not-a-number
// value, or one whose text needs more than five characters, shows dashes.
inline constexpr TextCase SELECTED_VERTICAL_SPEED_CASES[] = {
    {SELECTED_VERTICAL_SPEED, 900.0, "00900", 900.0},
    {SELECTED_VERTICAL_SPEED, -500.0, "-0500", -500.0},
    {SELECTED_VERTICAL_SPEED, -0.9, "00000", -0.9},
    {SELECTED_VERTICAL_SPEED, 0.9, "00000", 0.9},
    {SELECTED_VERTICAL_SPEED, -250.7, "-0250", -250.7},
    {SELECTED_VERTICAL_SPEED, 99999.9, "99999", 99999.9},
    {SELECTED_VERTICAL_SPEED, -9999.9, "-9999", -9999.9},
    {SELECTED_VERTICAL_SPEED, 100000.0, "-----", 100000.0},
    {SELECTED_VERTICAL_SPEED, -10000.0, "-----", -10000.0},
    {SELECTED_VERTICAL_SPEED, 3e9, "-----", 3e9},
    {SELECTED_VERTICAL_SPEED, -ENDLESS, "-----", -ENDLESS},
    {SELECTED_VERTICAL_SPEED, NOT_A_NUMBER, "-----", NOT_A_NUMBER},
};

// "%03d" in an element of four characters; beyond them, and for not-a-number,
// dashes.
inline constexpr TextCase SELECTED_SPEED_CASES[] = {
    {SELECTED_SPEED, 5.0, "005", 5.0},
    {SELECTED_SPEED, 250.7, "250", 250.7},
    {SELECTED_SPEED, 0.0, "000", 0.0},
    {SELECTED_SPEED, 1000.0, "1000", 1000.0},
    {SELECTED_SPEED, 9999.9, "9999", 9999.9},
    {SELECTED_SPEED, -5.0, "-05", -5.0},
    {SELECTED_SPEED, -999.0, "-999", -999.0},
    {SELECTED_SPEED, 10000.0, "----", 10000.0},
    {SELECTED_SPEED, -1000.0, "----", -1000.0},
    {SELECTED_SPEED, ENDLESS, "----", ENDLESS},
    {SELECTED_SPEED, NOT_A_NUMBER, "----", NOT_A_NUMBER},
};

struct ModeWord {
    int element;
    uint32_t variable;
    const char* word;
};

inline constexpr ModeWord MODE_WORDS[] = {
    {2, 108, "ALT"}, {5, 103, " AP"}, {6, 106, "HDG"},
    {7, 113, " BC"}, {8, 105, "NAV"}, {9, 112, "APR"},
};

// Only exactly 1.0 shows the word; each call returns what it was passed.
struct ModeValue {
    double value;
    bool shows_word;
};

inline constexpr ModeValue MODE_VALUES[] = {
    {1.0, true},         {0.0, false},       {-0.0, false},       {2.0, false},
    {0.9999999, false},  {1.0000001, false}, {-1.0, false},       {ENDLESS, false},
    {NOT_A_NUMBER, false},
};

struct Label {
    int element;
    const char* text;
};

inline constexpr Label LABELS[] = {{10, " SEL"}, {11, " V/S"}, {12, " IAS"}};

// Whatever a label is passed, it shows the same and returns what it got.
inline constexpr double LABEL_VALUES[] = {0.0, 1.0, -1.0, 250.0, 1e9, NOT_A_NUMBER};
