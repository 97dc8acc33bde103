#pragma once

#include <cstdint>

// A pixel coordinate on a gauge's background bitmap.
struct PIXPOINT {
    int32_t x;
    int32_t y;
};

// Colours are Windows COLORREF values: 0x00BBGGRR, red in the low byte.
constexpr uint32_t rgb_color(uint32_t red, uint32_t green, uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}

// The module instance whose bitmap resources a gauge's elements name.
using RESOURCE_HANDLE = void*;
