#pragma once

// What "ZEL10 Autopilot Panel" must hold, shared by the native tests of its
// sources and the tests of the built module under Wine, so both builds meet the
// same values.

#include <cstdint>

struct LampCase {
    const char* label;
    int32_t x, y;  // top-left on the panel face; every lamp is 29 x 17
    int32_t resource_id;
    uint32_t picture_count;
    uint32_t source_var_id;  // 0: kept by the module
    uint32_t image_flags;    // at load
};

inline constexpr int32_t LAMP_WIDTH = 29;
inline constexpr int32_t LAMP_HEIGHT = 17;
inline constexpr uint32_t HIDDEN_BIT = 0x40000000;

inline constexpr LampCase LAMPS[] = {
    {"HDG", 45, 19, 8192, 2, 106, 0x7},
    {"NAV", 45, 44, 8208, 2, 105, 0x7},
    {"APR", 45, 69, 8224, 2, 112, 0x7},
    {"BC", 45, 94, 8240, 2, 113, 0x7},
    {"SBY", 93, 19, 8256, 1, 0, 0x40000007},
    {"BNK", 93, 44, 8272, 1, 0, 0x40000007},
    {"IAS", 140, 19, 8288, 2, 115, 0x7},
    {"VS", 140, 44, 8304, 2, 119, 0x7},
    {"ALT", 140, 69, 8320, 2, 108, 0x7},
    {"AP", 274, 20, 8336, 2, 103, 0x7},
    {"YD", 274, 44, 8352, 2, 114, 0x7},
    {"CPL", 274, 90, 8368, 1, 0, 0x40000007},
};
inline constexpr int LAMP_COUNT = 12;

// The lamps the module keeps, by index into LAMPS, and the mouse record (index
// into MOUSE_RECORDS) whose callback toggles each.
struct KeptLamp {
    const char* label;
    int lamp;
    int mouse_record;
};
inline constexpr KeptLamp KEPT_LAMPS[] = {{"SBY", 4, 5}, {"BNK", 5, 6}, {"CPL", 11, 12}};

enum class Click { none, event, toggle };

struct MouseCase {
    const char* control;
    uint32_t rect_type;  // 1 parent, 2 child, 3 end of parent, 0 end of list
    int32_t x, y, width, height;
    int32_t cursor;
    uint32_t help_id;
    uint32_t mouse_flags;
    Click click;
    uint32_t event_id;  // for Click::event
};

inline constexpr MouseCase MOUSE_RECORDS[] = {
    {"whole gauge", 1, 0, 0, 0, 0, -1, 0, 0, Click::none, 0},
    {"HDG", 2, 45, 19, 29, 17, 5, 0, 0x20000000, Click::event, 0x10106},
    {"NAV", 2, 45, 44, 29, 17, 5, 0, 0x20000000, Click::event, 0x100c1},
    {"APR", 2, 45, 69, 29, 17, 5, 0, 0x20000000, Click::event, 0x100bc},
    {"BC", 2, 45, 94, 29, 17, 5, 0, 0x20000000, Click::event, 0x100c0},
    {"SBY", 2, 93, 19, 29, 17, 5, 0, 0x20000000, Click::toggle, 0},
    {"BNK", 2, 93, 44, 29, 17, 5, 0, 0x20000000, Click::toggle, 0},
    {"IAS", 2, 140, 19, 29, 17, 5, 0, 0x20000000, Click::event, 0x10143},
    {"VS", 2, 140, 44, 29, 17, 5, 0, 0x20000000, Click::event, 0x10162},
    {"ALT", 2, 140, 69, 29, 17, 5, 0, 0x20000000, Click::event, 0x10107},
    {"AP", 2, 274, 20, 29, 17, 5, 0, 0x20000000, Click::event, 0x1002c},
    {"YD", 2, 274, 44, 29, 17, 5, 0, 0x20000000, Click::event, 0x10101},
    {"CPL", 2, 274, 90, 29, 17, 5, 0, 0x20000000, Click::toggle, 0},
    {"IAS minus", 2, 129, 17, 10, 19, 2, 0, 0x20200000, Click::event, 0x10169},
    {"IAS plus", 2, 168, 17, 10, 19, 1, 0, 0x20200000, Click::event, 0x10168},
    {"ALT minus", 2, 129, 67, 10, 19, 2, 0, 0x20200000, Click::event, 0x10165},
    {"ALT plus", 2, 168, 67, 10, 19, 1, 0, 0x20200000, Click::event, 0x10164},
    {"wheel, NOSE DN half", 2, 208, 29, 23, 32, 2, 0, 0x20200000, Click::event, 0x10167},
    {"wheel, NOSE UP half", 2, 208, 61, 23, 32, 1, 0, 0x20200000, Click::event, 0x10166},
    {"end of parent", 3, 0, 0, 0, 0, -1, 0, 0, Click::none, 0},
    {"end of list", 0, 0, 0, 0, 0, -1, 0, 0, Click::none, 0},
};
inline constexpr int MOUSE_RECORD_COUNT = 21;
