// PNG files decode to the straight pixels of the picture with every encoder
// setting, on pictures with flat runs, noise and partly transparent pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "error.h"
#include "image.h"
#include "png_file.h"
#include "stb_image.h"

namespace {

using host::Image;
using host::PngEncoder;
using host::PngSettings;

// Every third row, from row 1 on, is noise with varying alpha; the other rows are flat on the left
// and opaque noise on the right. The fixed seed gives the same picture on each run.
Image mixed_picture(int w, int h) {
    Image img(w, h, host::opaque(20, 40, 60));
    uint32_t s = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, which this generator relies on. It steps for
            // flat pixels too.
            s = s * 1664525u + 1013904223u;
            if (y % 3 == 1) {
                const auto a = static_cast<uint8_t>(s >> 24);
                // Colours are premultiplied, so none may exceed the alpha: a = 200 gives 100, 66,
                // 200.
                img.at(x, y) = {static_cast<uint8_t>(a / 2), static_cast<uint8_t>(a / 3), a, a};
            } else if (x > w / 2) {
                img.at(x, y) = host::opaque(static_cast<uint8_t>(s >> 8),
                                            static_cast<uint8_t>(s >> 16), static_cast<uint8_t>(x));
            }
        }
    }
    return img;
}

// Asks for four channels whatever the file holds, so the result can be compared with straight RGBA
// bytes. Data that cannot be decoded gives an empty vector, which fails the comparison.
std::vector<uint8_t> decoded(const std::vector<uint8_t>& png, int& w, int& h) {
    int channels = 0;
    unsigned char* data =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (data == nullptr) return {};
    std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return rgba;
}

TEST(PngFile, EverySettingDecodesToTheStraightPixels) {
    // clang-format off
    const PngSettings settings[] = {
        host::PNG_FASTEST,          host::PNG_STB_DEFAULTS,      {PngEncoder::zlib, 1, 1},
        {PngEncoder::zlib, 1, 2},   {PngEncoder::zlib, 6, 0},    {PngEncoder::zlib, 9, 2},
        {PngEncoder::stb, 5, 0},
    };
    // clang-format on
    const struct { int w, h; } sizes[] = {{1, 1}, {37, 23}, {640, 350}};
    for (const auto& size : sizes) {
        const Image picture = mixed_picture(size.w, size.h);
        const std::vector<uint8_t> want = host::straight_rgba(picture);
        for (const PngSettings& s : settings) {
            SCOPED_TRACE(testing::Message()
                         << size.w << " x " << size.h << ", level " << s.level << ", filter "
                         << s.filter << (s.encoder == PngEncoder::stb ? ", stb" : ", zlib"));
            int w = 0, h = 0;
            const std::vector<uint8_t> got = decoded(host::encode_png(picture, s), w, h);
            ASSERT_EQ(w, size.w);
            ASSERT_EQ(h, size.h);
            ASSERT_TRUE(got == want);
        }
    }
}

TEST(PngFile, NoPictureAndUnknownSettingsAreRefused) {
    EXPECT_THROW(host::encode_png(Image(), host::PNG_FASTEST), host::Error);
    // A picture with a pixel, so that the settings alone can cause the error.
    const Image one(1, 1);
    // Levels 0 and 10 lie just outside the 1 to 9 used with zlib above, and filter 3 just above 2.
    for (const PngSettings& s :
         {PngSettings{PngEncoder::zlib, 0, 0}, PngSettings{PngEncoder::zlib, 1, 3},
          PngSettings{PngEncoder::zlib, 10, 0}}) {
        EXPECT_THROW(host::encode_png(one, s), host::Error) << s.level << " " << s.filter;
    }
}

}  // namespace
