// Drawing a picture by its runs against draw_image, which looks at every
// pixel: the same pixels wherever the picture lands and however it is clipped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image.h"
#include "picture_runs.h"

namespace {

using namespace host;

// Opaque runs, transparent gaps and soft pixels, each row different.
Image patchy(int width, int height) {
    Image img(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // 7 and 11 share no factor, so k takes all eleven values within eleven neighbouring
            // pixels; along row 0 it starts 0, 7, 3, 10, 6, 2. The values 5, 8, 9 and 10 leave the
            // pixel transparent.
            const int k = (x * 7 + y * 3) % 11;
            const auto v = static_cast<uint8_t>(x * 9 + y);
            if (k < 5) img.at(x, y) = opaque(v, 200, static_cast<uint8_t>(y * 5));
            // v / 3 is at most 85, below the alpha of 90, as premultiplied colour requires.
            if (k == 6) img.at(x, y) = {static_cast<uint8_t>(v / 3), 10, 20, 90};
            if (k == 7) img.at(x, y) = {250, 10, 10, 40};  // colour above its alpha
        }
    }
    return img;
}

// Within 40 by 30 no two pixels are alike (x * 5 reaches 195 and y * 3 reaches 87 without
// wrapping). The alpha of 230 means the target is not opaque either.
Image backdrop(int width, int height) {
    Image img(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            img.at(x, y) = {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 3), 77, 230};
    }
    return img;
}

TEST(PictureRuns, DrawnAsDrawImageDrawsIt) {
    struct Case {
        std::string name;
        Image picture;
        int x;
        int y;
        Rect clip;
        bool all_opaque;
    };
    // The patchy picture at 5, 6 covers columns 5 to 27, so the clip starting at column 30 leaves
    // nothing to draw. An empty picture counts as all opaque, having no pixel that is not.
    const std::vector<Case> cases = {
        {"inside", patchy(23, 9), 5, 6, {0, 0, 40, 30}, false},
        {"off the left and top", patchy(23, 9), -7, -3, {0, 0, 40, 30}, false},
        {"off the right and bottom", patchy(23, 9), 30, 25, {0, 0, 40, 30}, false},
        {"clipped inside a run", patchy(23, 9), 5, 6, {9, 7, 6, 3}, false},
        {"clip away from it", patchy(23, 9), 5, 6, {30, 0, 5, 5}, false},
        {"opaque", Image(12, 4, opaque(1, 2, 3)), 3, 3, {0, 0, 40, 30}, true},
        {"transparent", Image(12, 4), 3, 3, {0, 0, 40, 30}, false},
        {"empty", Image(0, 0), 3, 3, {0, 0, 40, 30}, true},
    };
    for (const Case& c : cases) {
        const PictureRuns runs = picture_runs(c.picture);
        EXPECT_EQ(runs.all_opaque, c.all_opaque) << c.name;
        Image drawn = backdrop(40, 30);
        // Copied before anything is drawn, so both ways of drawing start from the same background.
        Image expected = drawn;
        draw_runs(drawn, c.picture, runs, c.x, c.y, c.clip);
        draw_image(expected, c.picture, c.x, c.y, c.clip);
        EXPECT_TRUE(drawn.pixels == expected.pixels) << c.name;
    }
}

TEST(PictureRuns, PassTransparentPixelsOverAndCopyOpaqueOnes) {
    Image picture(6, 1);
    picture.at(1, 0) = opaque(9, 9, 9);
    picture.at(2, 0) = opaque(8, 8, 8);
    picture.at(4, 0) = {5, 5, 5, 100};
    // Partly transparent, so it needs a run that is not opaque. Pixels 0, 3 and 5 are left
    // transparent and get no run.
    const PictureRuns runs = picture_runs(picture);
    ASSERT_EQ(runs.runs.size(), 2u);
    // Pixels 1 and 2 differ in colour but form one run: opacity decides, not colour.
    EXPECT_EQ(runs.runs[0].x, 1);
    EXPECT_EQ(runs.runs[0].length, 2);
    EXPECT_TRUE(runs.runs[0].opaque);
    EXPECT_EQ(runs.runs[1].x, 4);
    EXPECT_FALSE(runs.runs[1].opaque);
}

}  // namespace
