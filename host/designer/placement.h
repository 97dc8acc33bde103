#pragma once
// How placed gauges map onto a window's image: one panel unit is one pixel of
// the image, and a gauge may be drawn larger or smaller than its bitmap.

#include "panel_config.h"

#include <cstdint>
#include <optional>
#include <span>

namespace designer {

struct PixelSize {
    int32_t width;
    int32_t height;
};

struct PixelPoint {
    int32_t x;
    int32_t y;
};

struct PixelRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// The size a gauge is drawn at: no width keeps the bitmap's size, a width alone
// keeps the bitmap's aspect ratio (height rounded to the nearest pixel), width
// and height scale exactly.
PixelSize drawn_size(PixelSize bitmap, std::optional<int32_t> width, std::optional<int32_t> height);

// The gauge's rectangle in its window's image.
PixelRect placed_rect(const GaugePlacement& placement, PixelSize bitmap);

// The window image: size_mm when the window has one (gauges beyond it are cut
// off), else the smallest image from (0, 0) that holds every placed rectangle.
PixelSize window_image_size(const PanelWindow& window, std::span<const PixelRect> placed);

// A window pixel inside a placed gauge, as the pixel of the gauge's own bitmap
// (the coordinates of its elements and mouse rectangles) under the window
// pixel's centre: the one a nearest-pixel scaler draws there. None outside it.
std::optional<PixelPoint> window_to_gauge(PixelPoint window_point, PixelRect placed,
                                          PixelSize bitmap);

// A pixel of the gauge's bitmap as the window pixel at the middle of the area it
// is drawn on, so that window_to_gauge gives it back whenever the gauge is drawn
// at its size or larger.
PixelPoint gauge_to_window(PixelPoint gauge_point, PixelRect placed, PixelSize bitmap);

}  // namespace designer
