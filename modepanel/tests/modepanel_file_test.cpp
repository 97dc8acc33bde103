// The built modepanel.gau, read as a file: the form every module ships in, its
// bitmaps and version texts, and the pictures themselves: dark lamps draw
// nothing, and each lit button covers the face's unlit one pixel for pixel.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "modepanel_cases.h"
#include "gauge_version.h"
#include "pe_file.h"
#include "shipped_module_checks.h"

namespace {

constexpr ExpectedBitmap MODEPANEL_BITMAPS[] = {
    // id    width height
    {4096, 350, 122},  // the panel face
    {8192, 29, 17}, {8195, 29, 17},  // HDG dark, lit
    {8208, 29, 17}, {8211, 29, 17},  // NAV
    {8224, 29, 17}, {8227, 29, 17},  // APR
    {8240, 29, 17}, {8243, 29, 17},  // BC
    {8256, 29, 17},                  // SBY lit
    {8272, 29, 17},                  // BNK lit
    {8288, 29, 17}, {8291, 29, 17},  // IAS
    {8304, 29, 17}, {8307, 29, 17},  // VS
    {8320, 29, 17}, {8323, 29, 17},  // ALT
    {8336, 29, 17}, {8339, 29, 17},  // AP
    {8352, 29, 17}, {8355, 29, 17},  // YD
    {8368, 29, 17},                  // CPL lit
};

const ExpectedVersionString MODEPANEL_VERSION_STRINGS[] = {
    {"FileDescription", "Autopilot Mode Panel"},
    {"FileVersion", GAUGE_VERSION},
    {"ProductVersion", GAUGE_VERSION},
};

constexpr uint16_t US_ENGLISH = 1033;

struct Colour {
    uint8_t r, g, b;
    friend bool operator==(const Colour&, const Colour&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Colour& c) {
        return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
    }
};

constexpr Colour BLACK{0, 0, 0};
constexpr Colour PLATE{55, 55, 55};
constexpr Colour UNLIT_FACE{187, 187, 187};
constexpr Colour LIT_FACE{255, 255, 255};

// An 8-bit palettised bitmap resource decoded to colours, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;
    Colour at(int x, int y) const { return pixels.at(size_t(y) * size_t(width) + size_t(x)); }
};

const PeFile& modepanel_file() {
    static const PeFile pe = load_pe_file(MODULE_FILE);
    return pe;
}

Picture picture(int32_t id) {
    for (const BitmapResource& b : modepanel_file().bitmaps) {
        if (b.name.id != uint32_t(id)) continue;
        Picture p;
        p.width = b.info.width;
        p.height = b.info.height < 0 ? -b.info.height : b.info.height;
        const size_t palette_at = b.info.header_size;
        const size_t pixels_at = palette_at + 4 * b.info.palette_entries;
        const size_t stride = (size_t(p.width) + 3) & ~size_t(3);
        for (int y = 0; y < p.height; ++y) {
            const size_t row = b.info.height < 0 ? size_t(y) : size_t(p.height - 1 - y);
            for (int x = 0; x < p.width; ++x) {
                const size_t entry = b.data.at(pixels_at + row * stride + size_t(x));
                const size_t at = palette_at + 4 * entry;  // blue, green, red, 0
                p.pixels.push_back({b.data.at(at + 2), b.data.at(at + 1), b.data.at(at)});
            }
        }
        return p;
    }
    ADD_FAILURE() << "no bitmap " << id;
    return {};
}

TEST(ModepanelFile, HasTheShippedModuleForm) {
    EXPECT_TRUE(has_shipped_module_form(modepanel_file()));
}

TEST(ModepanelFile, HoldsExactlyItsBitmaps) {
    EXPECT_TRUE(has_exactly_bitmaps(modepanel_file(), MODEPANEL_BITMAPS));
}

TEST(ModepanelFile, DescribesItselfInItsVersionResource) {
    EXPECT_TRUE(has_version_strings(modepanel_file(), US_ENGLISH, MODEPANEL_VERSION_STRINGS));
}

// The host leaves an icon's pure black pixels undrawn: a dark lamp must be
// black throughout, so the face's unlit button shows.
TEST(ModepanelPictures, DarkLampsDrawNothing) {
    for (const LampCase& lamp : LAMPS) {
        if (lamp.picture_count != 2) continue;
        SCOPED_TRACE(lamp.label);
        const Picture dark = picture(lamp.resource_id);
        ASSERT_EQ(dark.pixels.size(), size_t(LAMP_WIDTH * LAMP_HEIGHT));
        for (const Colour& c : dark.pixels) ASSERT_EQ(c, BLACK);
    }
}

// The lit picture is the face's button with a white face instead of the grey
// one: wherever one shows its face colour the other shows its own, every other
// pixel (frame, edge shading, legend) is the same, and none is pure black,
// which would let the unlit button show through.
TEST(ModepanelPictures, LitButtonsCoverTheirUnlitButtonsExactly) {
    const Picture face = picture(4096);
    ASSERT_EQ(face.width, 350);
    for (const LampCase& lamp : LAMPS) {
        SCOPED_TRACE(lamp.label);
        const Picture lit = picture(lamp.picture_count == 2 ? lamp.resource_id + 3 : lamp.resource_id);
        ASSERT_EQ(lit.pixels.size(), size_t(LAMP_WIDTH * LAMP_HEIGHT));
        EXPECT_EQ(lit.at(3, 3), LIT_FACE);
        EXPECT_EQ(face.at(lamp.x + 3, lamp.y + 3), UNLIT_FACE);
        for (int y = 0; y < LAMP_HEIGHT; ++y) {
            for (int x = 0; x < LAMP_WIDTH; ++x) {
                const Colour unlit = face.at(lamp.x + x, lamp.y + y);
                const Colour on = lit.at(x, y);
                ASSERT_NE(on, BLACK) << "at " << x << ", " << y;
                ASSERT_EQ(unlit == UNLIT_FACE, on == LIT_FACE) << "at " << x << ", " << y;
            }
        }
        // The button ends at its box: the plate shows just above and left of it.
        for (int x = 0; x < LAMP_WIDTH; ++x) EXPECT_EQ(face.at(lamp.x + x, lamp.y - 1), PLATE);
        for (int y = 0; y < LAMP_HEIGHT; ++y) EXPECT_EQ(face.at(lamp.x - 1, lamp.y + y), PLATE);
    }
}

bool is_light(Colour c) { return c.r > 150 && c.g > 150 && c.b > 150; }
bool is_dark(Colour c) { return c.r < 100 && c.g < 100 && c.b < 100; }

// A white "-" or "+" lies across the middle of each minus/plus area, on the plate.
TEST(ModepanelPictures, SignsLieInTheirMouseBoxes) {
    const Picture face = picture(4096);
    for (const MouseCase& area : MOUSE_RECORDS) {
        if (area.mouse_flags != 0x20200000 || area.width != 10) continue;
        SCOPED_TRACE(area.control);
        EXPECT_EQ(face.at(area.x + 5, area.y + 9), LIT_FACE);
        EXPECT_EQ(face.at(area.x + 5, area.y), PLATE);
        EXPECT_EQ(face.at(area.x + 5, area.y + area.height - 1), PLATE);
    }
}

// The wheel fills both its boxes: a dark drum whose middle row carries a light
// rib, with the light rails just outside the boxes on either side.
TEST(ModepanelPictures, PitchWheelFillsItsTwoMouseBoxes) {
    const Picture face = picture(4096);
    const MouseCase& upper = MOUSE_RECORDS[17];
    const MouseCase& lower = MOUSE_RECORDS[18];
    ASSERT_EQ(upper.y + upper.height, lower.y);
    for (int y = upper.y; y < lower.y + lower.height; ++y) {
        EXPECT_TRUE(is_light(face.at(upper.x - 1, y))) << "left rail, row " << y;
        EXPECT_TRUE(is_light(face.at(upper.x + upper.width, y))) << "right rail, row " << y;
        EXPECT_TRUE(is_dark(face.at(upper.x, y))) << "slot, row " << y;
        EXPECT_TRUE(is_dark(face.at(upper.x + upper.width - 1, y))) << "slot, row " << y;
    }
}

}  // namespace
