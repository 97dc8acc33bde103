/*
 * Tests the arithmetic that puts a gauge's bitmap on a window. A placement and a bitmap size give
 * the drawn size and the placed rectangle; the rectangles give the size of the window's image and
 * carry points between window and bitmap pixels in both directions. Every case uses plain numbers,
 * with no bitmap loaded.
 */
#include "placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace designer {
namespace {

struct SizeCase {
    PixelSize bitmap;
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    PixelSize drawn;
};

// With the width alone, the height is bitmap height * width / bitmap width, rounded to the
// nearest: 83 * 100 / 350 = 23.71 gives 24. The empty bitmap has width 0, so that division must
// not be carried out for it.
const SizeCase size_cases[] = {
    {{350, 122}, std::nullopt, std::nullopt, {350, 122}},  // no width: the bitmap's size
    {{350, 122}, 175, std::nullopt, {175, 61}},            // width alone keeps the aspect ratio
    {{350, 83}, 100, std::nullopt, {100, 24}},             // 23.71 rounds up
    {{350, 83}, 120, std::nullopt, {120, 28}},             // 28.46 rounds down
    {{29, 26}, 58, std::nullopt, {58, 52}},
    {{350, 122}, 100, 100, {100, 100}},               // width and height scale exactly
    {{29, 26}, 16384, std::nullopt, {16384, 14689}},  // no overflow at the largest width
    {{0, 0}, 40, std::nullopt, {40, 0}},              // an empty bitmap stays empty
};

TEST(Placement, DrawnSize) {
    for (const SizeCase& c : size_cases) {
        PixelSize drawn = drawn_size(c.bitmap, c.width, c.height);
        EXPECT_EQ(drawn.width, c.drawn.width) << c.bitmap.width << "x" << c.bitmap.height;
        EXPECT_EQ(drawn.height, c.drawn.height) << c.bitmap.width << "x" << c.bitmap.height;
    }
}

TEST(Placement, WindowImageIsSizeMmOrTheGaugesBoundingBox) {
    GaugePlacement a{.x = 10, .y = 20};
    GaugePlacement b{.x = 300, .y = 5, .width = 58};
    // The second gauge is drawn 58 x 52 and ends at 358 and 57, so the first one sets both sides
    // of the box.
    std::vector<PixelRect> rects = {placed_rect(a, {350, 83}), placed_rect(b, {29, 26})};

    PanelWindow without_size{};
    PixelSize box = window_image_size(without_size, rects);
    // The box is measured from the window's origin, not from the leftmost gauge, so the 10 pixels
    // before it count.
    EXPECT_EQ(box.width, 360);   // 10 + 350
    EXPECT_EQ(box.height, 103);  // 20 + 83

    PanelWindow with_size{.size_mm = SizeMm{200, 50}};
    PixelSize fixed = window_image_size(with_size, rects);
    EXPECT_EQ(fixed.width, 200);
    EXPECT_EQ(fixed.height, 50);

    // Without a size or any gauges the image is empty.
    EXPECT_EQ(window_image_size(without_size, {}).width, 0);
}

TEST(Placement, WindowPointsMapIntoTheGaugeBitmap) {
    PixelSize bitmap{350, 122};
    PixelRect same{100, 50, 350, 122};
    auto inside = window_to_gauge({160, 77}, same, bitmap);
    ASSERT_TRUE(inside);
    // At full size only the offset comes off: 160 - 100 = 60 and 77 - 50 = 27.
    EXPECT_EQ(inside->x, 60);
    EXPECT_EQ(inside->y, 27);

    EXPECT_FALSE(window_to_gauge({99, 77}, same, bitmap));
    EXPECT_FALSE(window_to_gauge({450, 77}, same, bitmap));  // one past the right edge
    // The rectangle starts at 50 and is 122 high, so row 172 is the first below it and 171 the
    // last inside.
    EXPECT_FALSE(window_to_gauge({160, 172}, same, bitmap));
    ASSERT_TRUE(window_to_gauge({449, 171}, same, bitmap));

    PixelRect half{0, 0, 175, 61};
    auto scaled = window_to_gauge({30, 13}, half, bitmap);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->x, 61);  // the centre of window pixel 30 is bitmap 61.0
    // Pixel centres are mapped, not corners: (13 + 0.5) * 122 / 61 = 27, where the corner would
    // give 26.
    EXPECT_EQ(scaled->y, 27);
}

TEST(Placement, GaugePointsComeBackFromTheWindowAtSizeAndLarger) {
    PixelSize bitmap{29, 26};
    // No side is smaller than the bitmap's, so each bitmap pixel has a window pixel of its own to
    // come back from; when shrunk, several would share one. The last placement stretches unevenly,
    // 3 times across and 30/26 down, and starts at a negative x.
    const PixelRect placements[] = {{5, 7, 29, 26}, {0, 0, 58, 52}, {-10, 3, 87, 30}};
    for (const PixelRect& placed : placements) {
        for (int32_t y = 0; y < bitmap.height; ++y) {
            for (int32_t x = 0; x < bitmap.width; ++x) {
                PixelPoint window = gauge_to_window({x, y}, placed, bitmap);
                auto back = window_to_gauge(window, placed, bitmap);
                ASSERT_TRUE(back) << x << "," << y << " in " << placed.width << "x"
                                  << placed.height;
                EXPECT_EQ(back->x, x);
                EXPECT_EQ(back->y, y);
            }
        }
    }
}

}  // namespace
}  // namespace designer
