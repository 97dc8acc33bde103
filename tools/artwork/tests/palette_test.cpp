#include "palette.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace artwork {
namespace {

int distance2(Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// A picture with far more colours than a palette holds: a full red-green sweep
// at blue 7, with the exact colours planted in its midst, and colours one step
// away from each exact colour that must not be taken for it.
struct CrowdedPicture {
    static constexpr int width = 256;
    static constexpr int height = 260;
    std::vector<Rgb> exact{{189, 45, 45}, {10, 10, 10}, {15, 15, 15}, {255, 255, 255}};
    std::vector<Rgb> pixels;

    CrowdedPicture() {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) pixels.push_back(Rgb{uint8_t(x), uint8_t(y), 7});
        }
        for (int x = 0; x < width; ++x) {
            const Rgb e = exact[size_t(x) % exact.size()];
            pixels.push_back(e);
            pixels.push_back(Rgb{e.r, e.g, uint8_t(e.b ^ 1)});
            pixels.push_back(BLACK);
            pixels.push_back(Rgb{0, 0, 1});
        }
    }
};

TEST(Palette, KeepsBlackAndEveryExactColourExactlyWithinTheSize) {
    CrowdedPicture p;
    const auto out = palettise(p.pixels, p.width, p.height, p.exact);
    ASSERT_TRUE(out.has_value());
    ASSERT_LE(out->palette.size(), size_t(PALETTE_SIZE));
    ASSERT_EQ(out->indices.size(), p.pixels.size());
    EXPECT_EQ(out->palette[0], BLACK);
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        const Rgb drawn = p.pixels[i];
        const Rgb shipped = out->palette.at(out->indices[i]);
        const bool is_exact = drawn == BLACK || std::count(p.exact.begin(), p.exact.end(), drawn) > 0;
        if (is_exact) {
            ASSERT_EQ(shipped, drawn) << "pixel " << i;
        } else {
            // Not an exact colour, so it takes the nearest entry of the palette.
            for (const Rgb& entry : out->palette) {
                ASSERT_LE(distance2(drawn, shipped), distance2(drawn, entry)) << "pixel " << i;
            }
        }
    }
}

TEST(Palette, AFewColoursComeThroughUnchangedAndTheQuantiserSpreadsTheRest) {
    // Few colours: lossless. Many: the error stays small, which only a quantiser
    // that uses all its entries achieves over a full sweep.
    const std::vector<Rgb> few{{1, 2, 3}, BLACK, {200, 100, 50}, {1, 2, 3}, {9, 9, 9}};
    const auto small = palettise(few, 5, 1, {});
    ASSERT_TRUE(small.has_value());
    for (size_t i = 0; i < few.size(); ++i) EXPECT_EQ(small->palette.at(small->indices[i]), few[i]);

    CrowdedPicture p;
    const auto out = palettise(p.pixels, p.width, p.height, p.exact);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->palette.size(), size_t(PALETTE_SIZE));
    int worst = 0;
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        worst = std::max(worst, distance2(p.pixels[i], out->palette[out->indices[i]]));
    }
    EXPECT_LE(worst, 3 * 16 * 16);  // a 256-entry cut of a 256 x 256 sweep: boxes about 16 wide
}

TEST(Palette, RefusesMoreExactColoursThanFit) {
    std::vector<Rgb> exact;
    for (int i = 1; i <= PALETTE_SIZE; ++i) exact.push_back(Rgb{uint8_t(i), 0, 1});
    const std::vector<Rgb> pixels{BLACK};
    EXPECT_FALSE(palettise(pixels, 1, 1, exact).has_value());  // with black: 257
    exact.pop_back();
    EXPECT_TRUE(palettise(pixels, 1, 1, exact).has_value());  // exactly 256
}

}  // namespace
}  // namespace artwork
