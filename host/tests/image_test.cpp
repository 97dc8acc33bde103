#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "image.h"
#include "needle_draw.h"
#include "resample.h"

namespace {

using namespace host;

TEST(Image, OverCompositingAndStraightOutput) {
    Pixel p = opaque(100, 100, 100);
    // What was there keeps 127/255 of its strength: red becomes 100 + 50 = 150 and green 50, while
    // alpha adds up to 128 + 127 = 255.
    blend_over(p, Pixel{100, 0, 0, 128});  // premultiplied half-transparent red
    EXPECT_NEAR(p.r, 150, 1);
    EXPECT_NEAR(p.g, 50, 1);
    EXPECT_EQ(p.a, 255);
    Image half(1, 1, Pixel{64, 0, 0, 128});
    // Dividing by alpha gives 64 * 255 / 128 = 127.5, hence the tolerance of 1.
    const auto bytes = straight_rgba(half);
    EXPECT_NEAR(bytes[0], 128, 1);
    EXPECT_EQ(bytes[3], 128);
}

TEST(Image, FillsEveryPixelAskedAndNoOther) {
    // Counts around the 4- and 16-pixel steps, from odd starting pixels.
    const Pixel colour{1, 2, 3, 4};
    const Pixel guard{9, 9, 9, 9};
    for (size_t from : {0u, 1u, 3u}) {
        for (size_t count : {0u, 1u, 3u, 4u, 5u, 15u, 16u, 17u, 20u, 31u, 33u, 70u}) {
            std::vector<Pixel> row(from + count + 2, guard);
            fill_pixels(row.data() + from, count, colour);
            for (size_t i = 0; i < row.size(); ++i) {
                const bool inside = i >= from && i < from + count;
                EXPECT_EQ(row[i], inside ? colour : guard)
                    << "from " << from << " count " << count << " at " << i;
            }
        }
    }
}

TEST(Image, MakeBlankInTheStorageItHasOrLarger) {
    Image image(3, 2, opaque(5, 5, 5));
    struct Case {
        int width, height;
        Pixel colour;
    };
    const Case cases[] = {{7, 5, opaque(1, 2, 3)},   {2, 2, Pixel{}},
                          {7, 5, Pixel{0, 0, 0, 0}}, {9, 9, Pixel{10, 20, 30, 40}},
                          {0, 4, opaque(1, 1, 1)},   {-2, 3, opaque(1, 1, 1)}};
    for (const Case& c : cases) {
        make_blank(image, c.width, c.height, c.colour);
        const int w = std::max(c.width, 0), h = std::max(c.height, 0);
        ASSERT_EQ(image.width, w);
        ASSERT_EQ(image.height, h);
        ASSERT_EQ(image.pixels.size(), static_cast<size_t>(w * h));
        for (const Pixel& p : image.pixels) EXPECT_EQ(p, c.colour) << c.width << " x " << c.height;
    }
}

TEST(Image, FillKeepsToItsRectangleInsideTheImage) {
    Image image(10, 6, opaque(7, 7, 7));
    // A left edge of -3 and a width of 8 end at x = 5; the height of 9 from y = 4 is cut off at
    // the image's 6 rows.
    fill(image, {-3, 4, 8, 9}, Pixel{1, 1, 1, 1});
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool inside = x < 5 && y >= 4;
            const Pixel want = inside ? Pixel{1, 1, 1, 1} : opaque(7, 7, 7);
            EXPECT_EQ(image.at(x, y), want) << x << ", " << y;
        }
    }
}

TEST(NeedleDraw, TurnedBitmapLandsOnItsPivotWithSmoothEdges) {
    // A 21 x 3 needle, solid in its middle row, pivot at its left end.
    Image needle(21, 3);
    for (int x = 0; x < 21; ++x) needle.at(x, 1) = opaque(255, 255, 255);
    const PIXPOINT pivot{30, 30};
    for (double degrees : {0.0, 90.0, 180.0, -90.0, 30.0}) {
        Image dst(61, 61, opaque(0, 0, 50));
        // {0, 1} is the pivot inside the needle's own bitmap: the left end of its solid middle
        // row.
        draw_needle(dst, needle, pivot, {0, 1}, degrees, dst.bounds());
        const double r = degrees * 3.14159265358979 / 180.0;
        for (int step : {2, 10, 18}) {
            const int x = pivot.x + static_cast<int>(std::lround(step * std::cos(r)));
            // Angles turn towards growing y, so at 90 degrees the needle covers points with larger
            // y than the pivot.
            const int y = pivot.y + static_cast<int>(std::lround(step * std::sin(r)));
            // Well below 255, because a turned needle shares its strength among neighbouring
            // pixels.
            EXPECT_GT(dst.at(x, y).r, 120) << degrees << " step " << step;
        }
        // Nothing on the far side of the pivot.
        const int bx = pivot.x - static_cast<int>(std::lround(10 * std::cos(r)));
        const int by = pivot.y - static_cast<int>(std::lround(10 * std::sin(r)));
        EXPECT_EQ(dst.at(bx, by), opaque(0, 0, 50)) << degrees;
        // Turned off the axes, the edges are blended, not stair-stepped.
        if (degrees == 30.0) {
            int partial = 0;
            // The background has red 0 and the needle 255, so a value in between can only come
            // from blending.
            for (const Pixel& px : dst.pixels) partial += px.r > 10 && px.r < 240;
            EXPECT_GT(partial, 10);
        }
    }
}

TEST(NeedleDraw, ClipAndNonFiniteDirection) {
    Image needle(10, 1, opaque(255, 255, 255));
    Image dst(30, 30);
    // The needle would reach x = 24, but the clip ends after column 17.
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
    // A scale of 0 gives an image without width.
    EXPECT_EQ(scaled(src, 0.0).width, 0);
}

}  // namespace
