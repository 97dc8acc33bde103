// The built throttlearm.gau, read as a file: the form every module ships in, its
// two bitmaps and its version texts, and the two switch pictures as the host
// composes them: the background alone while not armed, the icon's non-black
// pixels over it while armed.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gauge_version.h"
#include "pe_file.h"
#include "shipped_module_checks.h"

namespace {

constexpr ExpectedBitmap SWITCH_BITMAPS[] = {
    // id  width  height
    {100, 29, 26},  // the switch, handle down
    {200, 29, 26},  // the handle up
};

const ExpectedVersionString SWITCH_VERSION_STRINGS[] = {
    {"FileDescription", "Autothrottle Arm Switch"},
    {"FileVersion", GAUGE_VERSION},
    {"ProductVersion", GAUGE_VERSION},
};

constexpr uint16_t US_ENGLISH = 1033;

const PeFile& switch_file() {
    static const PeFile pe = load_pe_file(MODULE_FILE);
    return pe;
}

TEST(ThrottleArmFile, HasTheShippedModuleForm) { EXPECT_TRUE(has_shipped_module_form(switch_file())); }

TEST(ThrottleArmFile, HoldsExactlyItsTwoBitmaps) {
    EXPECT_TRUE(has_exactly_bitmaps(switch_file(), SWITCH_BITMAPS));
}

TEST(ThrottleArmFile, DescribesItselfInItsVersionResource) {
    EXPECT_TRUE(has_version_strings(switch_file(), US_ENGLISH, SWITCH_VERSION_STRINGS));
}

struct Rgb {
    uint8_t r, g, b;
    bool black() const { return r == 0 && g == 0 && b == 0; }
    bool light() const { return r >= 210 && g >= 210 && b >= 210; }  // brighter than the rim's highlights
    bool operator==(const Rgb&) const = default;
};

// A picture's pixels, top row first, from the 8-bit DIB the resource holds.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture picture(uint32_t id) {
    for (const BitmapResource& b : switch_file().bitmaps) {
        if (b.name.id != id) continue;
        Picture p{b.info.width, b.info.height < 0 ? -b.info.height : b.info.height, {}};
        if (b.info.bit_count != 8 || b.info.compression != 0 || b.data.size() < b.info.expected_size) {
            ADD_FAILURE() << "bitmap " << id << " is not an uncompressed 8-bit DIB";
            return {};
        }
        const size_t palette = b.info.header_size;
        const size_t rows = palette + size_t(b.info.palette_entries) * 4;
        const size_t stride = (size_t(p.width) + 3) / 4 * 4;
        for (int y = 0; y < p.height; ++y) {
            const int stored = b.info.height < 0 ? y : p.height - 1 - y;
            for (int x = 0; x < p.width; ++x) {
                const size_t index = b.data[rows + size_t(stored) * stride + size_t(x)];
                if (index >= b.info.palette_entries) {
                    ADD_FAILURE() << "bitmap " << id << " names palette entry " << index;
                    return {};
                }
                const uint8_t* bgr = &b.data[palette + index * 4];
                p.pixels.push_back(Rgb{bgr[2], bgr[1], bgr[0]});
            }
        }
        return p;
    }
    ADD_FAILURE() << "no bitmap " << id;
    return {};
}

// What the host shows while armed: the icon's pixels except pure black, over the background.
Picture icon_over(const Picture& background, const Picture& icon) {
    Picture shown = background;
    for (size_t i = 0; i < shown.pixels.size(); ++i) {
        if (!icon.pixels[i].black()) shown.pixels[i] = icon.pixels[i];
    }
    return shown;
}

// Rows of the mounting: the handle's tip lies outside them, above or below.
constexpr int CENTRE_ROW = 13;
constexpr int MOUNTING_TOP = 5;
constexpr int MOUNTING_BOTTOM = 20;

struct LightRows {
    int above_mounting = 0;    // light pixels in the rows above the mounting
    int upper_half = 0;        // light pixels above the centre
    int lower_half = 0;        // and below it
    int below_mounting = 0;    // light pixels in the rows below the mounting
};

LightRows light_rows(const Picture& p) {
    LightRows rows;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (!p.at(x, y).light()) continue;
            if (y < MOUNTING_TOP) ++rows.above_mounting;
            if (y < CENTRE_ROW) ++rows.upper_half; else ++rows.lower_half;
            if (y > MOUNTING_BOTTOM) ++rows.below_mounting;
        }
    }
    return rows;
}

TEST(ThrottleArmPictures, NotArmedShowsTheHandleDown) {
    const Picture down = picture(100);
    ASSERT_EQ(down.pixels.size(), 29u * 26u);
    const LightRows rows = light_rows(down);
    EXPECT_GT(rows.below_mounting, 0);
    EXPECT_EQ(rows.upper_half, 0);
}

TEST(ThrottleArmPictures, ArmedShowsTheHandleUpAndNothingOfTheHandleDown) {
    const Picture down = picture(100);
    const Picture up = picture(200);
    ASSERT_EQ(down.pixels.size(), 29u * 26u);
    ASSERT_EQ(up.pixels.size(), 29u * 26u);
    const Picture shown = icon_over(down, up);
    const LightRows rows = light_rows(shown);
    EXPECT_GT(rows.above_mounting, 0);
    EXPECT_EQ(rows.lower_half, 0);
    // The icon paints every pixel the background draws on, so what shows is the
    // icon's picture alone.
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (up.at(x, y).black()) {
                EXPECT_TRUE(down.at(x, y).black()) << "the handle down shows through at " << x << ", " << y;
            }
        }
    }
}

// The mounting keeps its grey rim and highlights in both pictures, and the
// corners, beyond the switch, stay pure black.
TEST(ThrottleArmPictures, BothShowTheMountingOnBlack) {
    for (uint32_t id : {100u, 200u}) {
        SCOPED_TRACE(id);
        const Picture p = picture(id);
        ASSERT_EQ(p.pixels.size(), 29u * 26u);
        int rim = 0;
        int highlight = 0;
        for (const Rgb& c : p.pixels) {
            rim += c == Rgb{96, 96, 96};
            highlight += c == Rgb{192, 192, 192};
        }
        EXPECT_GT(rim, 0);
        EXPECT_GT(highlight, 0);
        for (int x : {0, 1, 27, 28}) {
            for (int y : {0, 1, 24, 25}) EXPECT_TRUE(p.at(x, y).black()) << x << ", " << y;
        }
    }
}

}  // namespace
