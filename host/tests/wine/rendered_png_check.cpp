// Reads the PNG that panelhost.exe wrote for the unpowered vertical speed
// indicator: the gauge's size, and its red power-off flag in the flag window.
#include <gtest/gtest.h>

#include "stb_image.h"

namespace {

TEST(RenderedPng, UnpoweredClimbShowsItsFlag) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(RENDERED_PNG, &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << RENDERED_PNG;
    EXPECT_EQ(w, 147);
    EXPECT_EQ(h, 147);
    int red = 0;
    for (int y = 67; y < 67 + 9; ++y) {
        for (int x = 93; x < 93 + 18; ++x) {
            const unsigned char* p = pixels + 4 * (y * w + x);
            red += p[0] == 189 && p[1] == 45 && p[2] == 45 && p[3] == 255;
        }
    }
    EXPECT_EQ(red, 18 * 9);
    stbi_image_free(pixels);
}

}  // namespace
