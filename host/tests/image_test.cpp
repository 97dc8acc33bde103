#include <gtest/gtest.h>

#include <cmath>

#include "image.h"
#include "resample.h"
#include "needle_draw.h"

namespace {

using namespace host;

TEST(Image, OverCompositingAndStraightOutput) {
    Pixel p = opaque(100, 100, 100);
    blend_over(p, Pixel{100, 0, 0, 128});  // premultiplied half-transparent red
    EXPECT_NEAR(p.r, 150, 1);
    EXPECT_NEAR(p.g, 50, 1);
    EXPECT_EQ(p.a, 255);
    Image half(1, 1, Pixel{64, 0, 0, 128});
    const auto bytes = straight_rgba(half);
    EXPECT_NEAR(bytes[0], 128, 1);
    EXPECT_EQ(bytes[3], 128);
}

TEST(NeedleDraw, TurnedBitmapLandsOnItsPivotWithSmoothEdges) {
    // A 21 x 3 needle, solid in its middle row, pivot at its left end.
    Image needle(21, 3);
    for (int x = 0; x < 21; ++x) needle.at(x, 1) = opaque(255, 255, 255);
    const PIXPOINT pivot{30, 30};
    for (double degrees : {0.0, 90.0, 180.0, -90.0, 30.0}) {
        Image dst(61, 61, opaque(0, 0, 50));
        draw_needle(dst, needle, pivot, {0, 1}, degrees, dst.bounds());
        const double r = degrees * 3.14159265358979 / 180.0;
        for (int step : {2, 10, 18}) {
            const int x = pivot.x + static_cast<int>(std::lround(step * std::cos(r)));
            const int y = pivot.y + static_cast<int>(std::lround(step * std::sin(r)));
            EXPECT_GT(dst.at(x, y).r, 120) << degrees << " step " << step;
        }
        // Nothing on the far side of the pivot.
        const int bx = pivot.x - static_cast<int>(std::lround(10 * std::cos(r)));
        const int by = pivot.y - static_cast<int>(std::lround(10 * std::sin(r)));
        EXPECT_EQ(dst.at(bx, by), opaque(0, 0, 50)) << degrees;
        // Turned off the axes, the edges are blended, not stair-stepped.
        if (degrees == 30.0) {
            int partial = 0;
            for (const Pixel& px : dst.pixels) partial += px.r > 10 && px.r < 240;
            EXPECT_GT(partial, 10);
        }
    }
}

TEST(NeedleDraw, ClipAndNonFiniteDirection) {
    Image needle(10, 1, opaque(255, 255, 255));
    Image dst(30, 30);
    draw_needle(dst, needle, {15, 15}, {0, 0}, 0.0, {0, 0, 18, 30});
    EXPECT_GT(dst.at(17, 15).a, 200);
    EXPECT_EQ(dst.at(19, 15).a, 0);
    Image other(30, 30);
    draw_needle(other, needle, {15, 15}, {0, 0}, std::nan(""), other.bounds());
    EXPECT_GT(other.at(20, 15).a, 200);  // drawn pointing right
}

TEST(Image, ScaledKeepsCornersAndSize) {
    Image src(4, 2, opaque(10, 20, 30));
    const Image twice = scaled(src, 2.0);
    EXPECT_EQ(twice.width, 8);
    EXPECT_EQ(twice.height, 4);
    EXPECT_EQ(twice.at(3, 1), opaque(10, 20, 30));
    EXPECT_EQ(scaled(src, 0.0).width, 0);
}

}  // namespace
