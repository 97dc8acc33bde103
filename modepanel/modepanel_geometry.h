#pragma once

// Where things sit on the mode panel, in pixels of its 350 x 122 face, read by
// the records and by the artwork alike.

#include <cstdint>

struct PanelBox {
    int x;
    int y;
    int width;
    int height;
};

inline constexpr int PANEL_WIDTH = 350;
inline constexpr int PANEL_HEIGHT = 122;

// A push-button's face, its lamp and its click area are one 29 x 17 box.
inline constexpr int BUTTON_WIDTH = 29;
inline constexpr int BUTTON_HEIGHT = 17;

struct ButtonPlace {
    int32_t lamp_bitmap;  // picture 0 of the lamp, or its only picture
    int x;                // the box's top-left corner
    int y;
};

inline constexpr ButtonPlace HDG_BUTTON = {8192, 45, 19};
inline constexpr ButtonPlace NAV_BUTTON = {8208, 45, 44};
inline constexpr ButtonPlace APR_BUTTON = {8224, 45, 69};
inline constexpr ButtonPlace BC_BUTTON = {8240, 45, 94};
inline constexpr ButtonPlace SBY_BUTTON = {8256, 93, 19};
inline constexpr ButtonPlace BNK_BUTTON = {8272, 93, 44};
inline constexpr ButtonPlace IAS_BUTTON = {8288, 140, 19};
inline constexpr ButtonPlace VS_BUTTON = {8304, 140, 44};
inline constexpr ButtonPlace ALT_BUTTON = {8320, 140, 69};
inline constexpr ButtonPlace AP_BUTTON = {8336, 274, 20};
inline constexpr ButtonPlace YD_BUTTON = {8352, 274, 44};
inline constexpr ButtonPlace CPL_BUTTON = {8368, 274, 90};

constexpr PanelBox box_of(ButtonPlace b) { return {b.x, b.y, BUTTON_WIDTH, BUTTON_HEIGHT}; }

// The two-way controls: minus and plus beside IAS and ALT, and the pitch wheel,
// whose two halves meet at row 61.
inline constexpr PanelBox IAS_MINUS = {129, 17, 10, 19};
inline constexpr PanelBox IAS_PLUS = {168, 17, 10, 19};
inline constexpr PanelBox ALT_MINUS = {129, 67, 10, 19};
inline constexpr PanelBox ALT_PLUS = {168, 67, 10, 19};
inline constexpr PanelBox WHEEL = {208, 29, 23, 64};
inline constexpr PanelBox WHEEL_NOSE_DOWN = {WHEEL.x, WHEEL.y, WHEEL.width, WHEEL.height / 2};
inline constexpr PanelBox WHEEL_NOSE_UP = {WHEEL.x, WHEEL.y + WHEEL.height / 2, WHEEL.width,
                                           WHEEL.height / 2};
