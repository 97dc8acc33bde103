// Snapshots compared with reference pictures: identical pictures match, one
// pixel changed beyond the tolerance does not (and is the one the difference
// picture marks), a change within the tolerance does, and sizes must agree.

#include <gtest/gtest.h>

#include <filesystem>

#include "error.h"
#include "picture_compare.h"

namespace {

using host::RgbaPicture;

// Fills every channel with the grey and then sets each fourth byte, the alpha, to 255, so the
// picture is opaque whatever the grey.
RgbaPicture plain(int w, int h, uint8_t grey) {
    RgbaPicture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, grey)};
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

// Points at the red byte of a pixel, with green, blue and alpha in the three bytes after it. Rows
// follow one another without padding, and x and y are not checked.
uint8_t* pixel(RgbaPicture& p, int x, int y) {
    return &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
}

TEST(PictureCompare, OnePixelAgainstTheTolerance) {
    const RgbaPicture reference = plain(8, 6, 90);
    const struct {
        const char* change;
        int channel;
        int by;
        int tolerance;
        bool matches;
    } cases[] = {
        {"identical", 0, 0, 0, true},
        {"red up 1, no tolerance", 0, 1, 0, false},
        {"green down 10, within 10", 1, -10, 10, true},
        {"blue up 11, within 10", 2, 11, 10, false},
        {"alpha down 40, within 39", 3, -40, 39, false},
        {"alpha down 40, within 40", 3, -40, 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        RgbaPicture found = reference;
        // The changed values stay within a byte (90 - 10 = 80, 90 + 11 = 101, 255 - 40 = 215), so
        // nothing wraps and the difference is exactly c.by.
        pixel(found, 5, 2)[c.channel] = static_cast<uint8_t>(pixel(found, 5, 2)[c.channel] + c.by);
        const host::PictureDifference d = host::compare_pictures(found, reference, c.tolerance);
        EXPECT_EQ(d.matches(), c.matches);
        // The largest difference is expected even when the tolerance covers it: green down 10
        // within 10 matches and still gives 10.
        EXPECT_EQ(d.largest, std::abs(c.by));
        if (!c.matches) {
            EXPECT_EQ(d.pixels_over, 1u);
            EXPECT_EQ(d.first_x, 5);
            EXPECT_EQ(d.first_y, 2);
        }
    }
}

TEST(PictureCompare, SizesMustAgree) {
    // Both pictures have 48 pixels with equal bytes, and a tolerance of 255 would let any channel
    // value pass, so the shape alone must cause the mismatch.
    const host::PictureDifference d = host::compare_pictures(plain(8, 6, 0), plain(6, 8, 0), 255);
    EXPECT_FALSE(d.same_size);
    EXPECT_FALSE(d.matches());
}

TEST(PictureCompare, DifferencePictureMarksWhatChangedInRed) {
    const RgbaPicture reference = plain(4, 3, 90);
    RgbaPicture found = reference;
    // Red goes from 90 to 200, a difference of 110 against a tolerance of 5.
    pixel(found, 1, 2)[0] = 200;
    const RgbaPicture diff = host::difference_picture(found, reference, 5);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = &diff.rgba[(static_cast<size_t>(y) * 4 + x) * 4];
            const bool changed = x == 1 && y == 2;
            // An unchanged pixel appears as a darker grey, 90 drawn as 30, against which the red
            // mark stands out.
            EXPECT_EQ(p[0], changed ? 255 : 30) << x << "," << y;
            EXPECT_EQ(p[1], changed ? 0 : 30);
            EXPECT_EQ(p[3], 255);
        }
    }
    // Beyond a smaller reference, everything counts as changed.
    const RgbaPicture wider = host::difference_picture(plain(4, 3, 90), plain(3, 3, 90), 0);
    // Column 3 has no counterpart in the reference, which is three pixels wide, and is marked;
    // column 2 is in both and stays grey.
    EXPECT_EQ(wider.rgba[(0 * 4 + 3) * 4 + 0], 255);
    EXPECT_EQ(wider.rgba[(0 * 4 + 2) * 4 + 0], 30);
}

TEST(PictureCompare, FilesReadBackAsWritten) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / "picture-compare-test";
    std::filesystem::create_directories(folder);
    RgbaPicture p = plain(5, 4, 17);
    pixel(p, 4, 3)[2] = 250;
    // Fully transparent, yet its colour stays 17: the comparison below fails if writing or reading
    // drops the colour of such a pixel.
    pixel(p, 0, 0)[3] = 0;
    const std::string file = (folder / "p.png").string();
    host::write_png_file(file, p);
    const RgbaPicture back = host::read_png_file(file);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 4);
    EXPECT_EQ(back.rgba, p.rgba);
    const struct {
        std::string path;
        const char* message;
    } bad[] = {
        {(folder / "missing.png").string(), "cannot read the picture: it does not exist"},
        {(folder / "not.png").string(), "is not a picture panelhost can read (PNG)"},
        // A reference named as a Windows device would hang or read nothing there.
        {(folder / "aux.png").string(),
         "\"aux\" is a device on Windows, not a file: rename the file"},
        {folder.string(), "is a folder, not a file"},
    };
    // Of the paths in bad, this is the one file that gets created, so the entry for not.png must
    // stay second in the array. Its text under a .png name shows that the content is looked at and
    // not just the extension.
    std::FILE* f = std::fopen(bad[1].path.c_str(), "wb");
    std::fputs("plain text, no picture at all", f);
    std::fclose(f);
    for (const auto& b : bad) {
        try {
            host::read_png_file(b.path);
            ADD_FAILURE() << b.path << " was read";
        } catch (const host::Error& e) {
            EXPECT_EQ(e.file, b.path);
            EXPECT_EQ(e.message, b.message);
        }
    }
}

}  // namespace
