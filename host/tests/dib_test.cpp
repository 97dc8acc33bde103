#include <gtest/gtest.h>

#include <span>
#include <string>

#include "bitmap_bytes.h"
#include "dib.h"
#include "error.h"

namespace {

using host::opaque;
using host::Pixel;

// The decoded image, or the message the bytes are refused with.
struct Decoded {
    host::Image image;
    std::string error;
    bool ok() const { return error.empty(); }
};

Decoded decode_dib(std::span<const uint8_t> bytes) {
    try {
        return {host::decode_dib(bytes), ""};
    } catch (const host::Error& e) {
        return {host::Image{}, e.message};
    }
}

// A picture where every pixel differs from its neighbours, so that a row or
// column mix-up shows.
Pixel pattern(int x, int y) {
    return opaque(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 50),
                  static_cast<uint8_t>(200 - x * 10));
}

void expect_pattern(const Decoded& d, int w, int h) {
    ASSERT_TRUE(d.ok()) << d.error;
    ASSERT_EQ(d.image.width, w);
    ASSERT_EQ(d.image.height, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Pixel want = pattern(x, y);
            const Pixel got = d.image.at(x, y);
            EXPECT_EQ(got, want) << x << "," << y;
        }
    }
}

TEST(Dib, PalettisedAndTrueColourDepths) {
    expect_pattern(decode_dib(host_test::dib_8bit(5, 3, pattern)), 5, 3);
    expect_pattern(decode_dib(host_test::dib_8bit(5, 3, pattern, true)), 5, 3);
    expect_pattern(decode_dib(host_test::dib_true_colour(5, 3, 24, pattern)), 5, 3);
    expect_pattern(decode_dib(host_test::dib_true_colour(5, 3, 32, pattern, true)), 5, 3);
    expect_pattern(decode_dib(host_test::dib_true_colour(5, 3, 32, pattern, false, true)), 5, 3);
}

TEST(Dib, SixteenBitsAndLowDepths) {
    auto coarse = [](int x, int y) {
        return opaque(static_cast<uint8_t>(x ? 255 : 0), 0, static_cast<uint8_t>(y ? 255 : 0));
    };
    const auto d16 = decode_dib(host_test::dib_true_colour(2, 2, 16, coarse));
    ASSERT_TRUE(d16.ok()) << d16.error;
    EXPECT_EQ(d16.image.at(1, 0), opaque(255, 0, 0));
    EXPECT_EQ(d16.image.at(0, 1), opaque(0, 0, 255));

    const std::vector<Pixel> palette = {opaque(0, 0, 0), opaque(10, 20, 30), opaque(200, 100, 50)};
    const auto d4 = decode_dib(
        host_test::dib_low_bits(5, 2, 4, palette, [](int x, int y) { return (x + y) % 3; }));
    ASSERT_TRUE(d4.ok()) << d4.error;
    EXPECT_EQ(d4.image.at(4, 1), palette[2]);
    EXPECT_EQ(d4.image.at(1, 0), palette[1]);
    const auto d1 = decode_dib(
        host_test::dib_low_bits(9, 2, 1, palette, [](int x, int y) { return (x + y) % 2; }));
    ASSERT_TRUE(d1.ok()) << d1.error;
    EXPECT_EQ(d1.image.at(8, 0), palette[0]);
    EXPECT_EQ(d1.image.at(8, 1), palette[1]);
}

TEST(Dib, RunLengthEightBits) {
    // 4 x 2, bottom-up: row 0 of the file is the bottom row.
    std::vector<uint8_t> b = host_test::dib_8bit(
        4, 2, [](int x, int) { return x < 2 ? opaque(1, 1, 1) : opaque(9, 9, 9); });
    b[16] = 1;  // BI_RLE8
    const size_t pixels_at = 40 + 2 * 4;
    b.resize(pixels_at);
    // bottom row: a run of 4 of colour 1; end of line; top row: absolute 0 0 1 1... then end of
    // bitmap
    b.insert(b.end(), {4, 1, 0, 0, 0, 4, 0, 0, 1, 1, 0, 1});
    const auto d = decode_dib(b);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.image.at(0, 1), opaque(9, 9, 9));
    EXPECT_EQ(d.image.at(0, 0), opaque(1, 1, 1));
    EXPECT_EQ(d.image.at(3, 0), opaque(9, 9, 9));
}

TEST(Dib, RunLengthFourBits) {
    const std::vector<Pixel> palette = {opaque(0, 0, 0), opaque(10, 20, 30), opaque(200, 100, 50)};
    std::vector<uint8_t> b = host_test::dib_low_bits(6, 1, 4, palette, [](int, int) { return 0; });
    b[16] = 2;  // BI_RLE4
    b.resize(40 + 3 * 4);
    // A run of 3 alternating 1, 2, 1; then 3 absolute pixels 2, 1, 2; end of bitmap.
    b.insert(b.end(), {3, 0x12, 0, 3, 0x21, 0x20, 0, 1});
    const auto d = decode_dib(b);
    ASSERT_TRUE(d.ok()) << d.error;
    const Pixel want[] = {palette[1], palette[2], palette[1], palette[2], palette[1], palette[2]};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(d.image.at(x, 0), want[x]) << x;
}

// Runs that never end their line: the column would pass 2^31 (a signed
// overflow) if it kept counting past the row's end.
TEST(Dib, RunLengthBeyondTheRowEndDrawsNothingMore) {
    std::vector<uint8_t> b = host_test::dib_8bit(
        3, 2, [](int x, int) { return x == 0 ? opaque(5, 5, 5) : opaque(7, 7, 7); });
    b[16] = 1;  // BI_RLE8
    b.resize(40 + 2 * 4);
    const size_t runs = (size_t{1} << 31) / 255 + 2;
    b.insert(b.end(), {2, 1});  // bottom row: two pixels of colour 1
    const size_t runs_at = b.size();
    b.resize(runs_at + 2 * runs, 0);  // then runs of 255 pixels of colour 0
    for (size_t i = runs_at; i < b.size(); i += 2) b[i] = 255;
    b.insert(b.end(), {0, 2, 255, 0});      // a delta past the end too
    b.insert(b.end(), {0, 0, 1, 1, 0, 1});  // top row: one pixel of colour 1; end of bitmap
    const auto d = decode_dib(b);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.image.at(0, 1), opaque(7, 7, 7));
    EXPECT_EQ(d.image.at(1, 1), opaque(7, 7, 7));
    EXPECT_EQ(d.image.at(2, 1),
              opaque(5, 5, 5));  // the row's last pixel: the first run of colour 0
    EXPECT_EQ(d.image.at(0, 0), opaque(7, 7, 7));
}

// Random damage to a good bitmap: every result is an error or a whole image.
TEST(Dib, DamagedBytesNeverReadOutOfBounds) {
    const std::vector<uint8_t> good = host_test::dib_8bit(9, 7, pattern);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = good;
        const int changes = 1 + static_cast<int>(next() % 4);
        for (int i = 0; i < changes; ++i) b[next() % 60] = static_cast<uint8_t>(next());
        if (next() % 3 == 0) b.resize(next() % b.size());
        const auto d = decode_dib(b);
        if (d.ok()) {
            EXPECT_EQ(d.image.pixels.size(), static_cast<size_t>(d.image.width) * d.image.height);
            EXPECT_GT(d.image.width, 0);
        } else {
            EXPECT_EQ(d.image.width, 0);
        }
    }
}

TEST(Dib, BadBytesAreErrorsNotReadsPastTheEnd) {
    const std::vector<uint8_t> good = host_test::dib_8bit(7, 5, pattern);
    for (size_t cut : {size_t{0}, size_t{11}, size_t{39}, size_t{45}, good.size() - 1}) {
        const std::vector<uint8_t> shorter(good.begin(), good.begin() + static_cast<long>(cut));
        EXPECT_FALSE(decode_dib(shorter).ok()) << "cut at " << cut;
    }
    std::vector<uint8_t> huge = good;
    huge[4] = 0xFF;
    huge[5] = 0xFF;
    huge[6] = 0xFF;
    huge[7] = 0x7F;
    EXPECT_FALSE(decode_dib(huge).ok());
    std::vector<uint8_t> jpeg = good;
    jpeg[16] = 4;  // BI_JPEG
    EXPECT_NE(decode_dib(jpeg).error.find("compression"), std::string::npos);
    std::vector<uint8_t> bad_rle = good;
    bad_rle[16] = 1;
    bad_rle.resize(40 + 4 * 35 + 2);  // a run that never ends
    EXPECT_FALSE(decode_dib(bad_rle).ok());
}

TEST(Dib, FileHeaderIsSkippedAndBlackBecomesTransparent) {
    std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto dib =
        host_test::dib_8bit(2, 1, [](int x, int) { return x ? opaque(0, 0, 0) : opaque(0, 0, 1); });
    file.insert(file.end(), dib.begin(), dib.end());
    auto d = decode_dib(file);
    ASSERT_TRUE(d.ok());
    host::make_black_transparent(d.image);
    EXPECT_EQ(d.image.at(0, 0), opaque(0, 0, 1));  // near-black stays
    EXPECT_EQ(d.image.at(1, 0).a, 0);
}

}  // namespace

namespace {

// A small good bitmap whose header claims another size: what a damaged module
// resource looks like. The answer must come from the header and the byte
// count, before any image is made.
std::vector<uint8_t> claiming(int width, int height, uint32_t compression = 0) {
    std::vector<uint8_t> b = host_test::dib_8bit(4, 4, pattern);
    for (int i = 0; i < 4; ++i) {
        b[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (8 * i));
        b[8 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (8 * i));
        b[16 + i] = static_cast<uint8_t>(compression >> (8 * i));
    }
    return b;
}

TEST(Dib, SizesClaimedBeyondTheCeilingOrTheDataAreRefused) {
    struct Case {
        int width, height;
        uint32_t compression;
        const char* error;
    };
    const Case cases[] = {
        {13000, 13000, 0,
         "bitmap size 13000 x 13000 is over the 16777216 pixels a bitmap may have"},
        {8192, 8192, 0, "bitmap size 8192 x 8192 is over the 16777216 pixels a bitmap may have"},
        {4097, 4096, 0, "bitmap size 4097 x 4096 is over the 16777216 pixels a bitmap may have"},
        {16385, 1, 0, "bitmap size 16385 x 1 out of range"},
        {4096, 4096, 0, "pixel data ends early"},
        {16384, 2, 0, "pixel data ends early"},
        {13000, 13000, 1,
         "bitmap size 13000 x 13000 is over the 16777216 pixels a bitmap may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto d = decode_dib(claiming(c.width, c.height, c.compression));
        EXPECT_EQ(d.error, c.error);
        EXPECT_TRUE(d.image.pixels.empty());
    }
    // At the ceiling itself a run-length bitmap (which may cover it with a few
    // bytes) is decoded.
    std::vector<uint8_t> rle = claiming(4096, 4096, 1);
    rle.resize(40 + 4 * static_cast<size_t>(rle[32] | (rle[33] << 8)));  // header and palette
    rle.insert(rle.end(), {0, 1});                                       // end of bitmap at once
    const auto d = decode_dib(rle);
    EXPECT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.image.width, 4096);
}

}  // namespace
