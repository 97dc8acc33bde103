/*
 * Converts between gauge bitmaps, the rectangles they are drawn in and the window image. A
 * placement and a bitmap size first become a rectangle; those rectangles then size the window
 * image, and one of them at a time carries a point from window to bitmap or back. Nothing is
 * stored between calls, so the caller passes the same rectangle and bitmap size to both
 * directions.
 */
#include "placement.h"

#include <algorithm>

namespace designer {

namespace {

// a * b / c rounded to nearest, in 64 bits so that no product overflows.
int32_t scale_rounded(int32_t a, int32_t b, int32_t c) {
    // A bitmap without width has no aspect ratio to keep, so the height becomes 0 rather than a
    // division by zero.
    if (c <= 0) return 0;
    int64_t product = static_cast<int64_t>(a) * b;
    // Adding half the divisor before dividing rounds halves up: a 100x75 bitmap drawn 50 wide
    // gives (2 * 3750 + 100) / 200 = 38 for 37.5.
    return static_cast<int32_t>((2 * product + c) / (2 * static_cast<int64_t>(c)));
}

}  // namespace

PixelSize drawn_size(PixelSize bitmap, std::optional<int32_t> width,
                     std::optional<int32_t> height) {
    // A height without a width is ignored.
    if (!width) return bitmap;
    if (height) return {*width, *height};
    return {*width, scale_rounded(bitmap.height, *width, bitmap.width)};
}

PixelRect placed_rect(const GaugePlacement& placement, PixelSize bitmap) {
    PixelSize size = drawn_size(bitmap, placement.width, placement.height);
    return {placement.x, placement.y, size.width, size.height};
}

PixelSize window_image_size(const PanelWindow& window, std::span<const PixelRect> placed) {
    if (window.size_mm) return {window.size_mm->width, window.size_mm->height};
    PixelSize size{0, 0};
    for (const PixelRect& rect : placed) {
        size.width = std::max(size.width, rect.x + rect.width);
        size.height = std::max(size.height, rect.y + rect.height);
    }
    return size;
}

std::optional<PixelPoint> window_to_gauge(PixelPoint window_point, PixelRect placed,
                                          PixelSize bitmap) {
    int64_t dx = int64_t{window_point.x} - placed.x;
    int64_t dy = int64_t{window_point.y} - placed.y;
    // Passing this test also means both drawn sizes are above zero, which the divisions below
    // need.
    if (dx < 0 || dy < 0 || dx >= placed.width || dy >= placed.height) return std::nullopt;
    // The bitmap pixel under the window pixel's centre, as a nearest-pixel scaler draws it.
    return PixelPoint{
        static_cast<int32_t>((2 * dx + 1) * bitmap.width / (2 * int64_t{placed.width})),
        static_cast<int32_t>((2 * dy + 1) * bitmap.height / (2 * int64_t{placed.height}))};
}

PixelPoint gauge_to_window(PixelPoint gauge_point, PixelRect placed, PixelSize bitmap) {
    auto centre = [](int32_t pixel, int32_t drawn, int32_t own) -> int32_t {
        if (own <= 0) return 0;
        // The middle of [pixel, pixel + 1) scaled by drawn / own, rounded down.
        int64_t twice = (2 * int64_t{pixel} + 1) * drawn;
        int64_t result = twice / (2 * int64_t{own});
        // Division truncates towards zero, so a negative position with a remainder needs one less
        // to round down.
        if (twice < 0 && twice % (2 * int64_t{own}) != 0) --result;
        return static_cast<int32_t>(result);
    };
    return {placed.x + centre(gauge_point.x, placed.width, bitmap.width),
            placed.y + centre(gauge_point.y, placed.height, bitmap.height)};
}

}  // namespace designer
