#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "fonts.h"
#include "text_layout.h"

namespace {

using namespace host;

// Every character 6 pixels wide; ascent 8, descent 2, external leading 3.
struct MonoMetrics : FontMetrics {
    double ascent() const override { return 8; }
    double descent() const override { return 2; }
    double line_gap() const override { return 3; }
    double advance(unsigned char) const override { return 6; }
    double kerning(unsigned char, unsigned char) const override { return 0; }
};

TEST(TextLayout, FlagsPlaceTheLineInTheBox) {
    const MonoMetrics m;
    const struct {
        uint32_t flags;
        double x;
        double baseline;
    } cases[] = {
        {0x25, 11, 13},   // centred both ways: (40 - 18) / 2, (20 - 10) / 2 + 8
        {0x225, 11, 14.5},  // with external leading the line is 13 high, gap above the text
        {0x24, 0, 13},    // left, centred vertically
        {0x21, 11, 8},    // centred, top
        {0x26, 22, 13},   // right
        {0x28, 0, 18},    // bottom
        {0x05, 11, 8},    // vertical centring needs a single line, as with DrawText
    };
    for (const auto& c : cases) {
        const auto lines = layout_text("HDG", 40, 20, c.flags, m);
        ASSERT_EQ(lines.size(), 1u) << c.flags;
        EXPECT_DOUBLE_EQ(lines[0].x, c.x) << "flags " << c.flags;
        EXPECT_DOUBLE_EQ(lines[0].baseline, c.baseline) << "flags " << c.flags;
        EXPECT_DOUBLE_EQ(lines[0].width, 18);
    }
}

TEST(TextLayout, LineBreaksOnlyWithoutSingleLine) {
    const MonoMetrics m;
    const auto single = layout_text("A\nBC", 40, 20, 0x20, m);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].text, "A BC");
    const auto multi = layout_text("A\r\nBC\nD", 40, 40, 0x1, m);
    ASSERT_EQ(multi.size(), 3u);
    EXPECT_EQ(multi[1].text, "BC");
    EXPECT_DOUBLE_EQ(multi[1].x, 14);
    EXPECT_DOUBLE_EQ(multi[0].baseline, 8);
    EXPECT_DOUBLE_EQ(multi[2].baseline, 28);
}

TEST(TextLayout, FontSizeFollowsTheBox) {
    EXPECT_DOUBLE_EQ(pixel_height_for_box(20), 16);
    EXPECT_DOUBLE_EQ(pixel_height_for_box(27), 21.6);
}

std::vector<std::string> test_font_dirs() {
    std::vector<std::string> dirs;
    std::string all = HOST_TEST_FONT_DIRS;
    for (size_t start = 0; start <= all.size();) {
        const size_t semi = all.find('|', start);
        dirs.push_back(all.substr(start, semi - start));
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return dirs;
}

TEST(Fonts, SerifNamesResolveToTheSerifFaces) {
    FontLibrary library(test_font_dirs());
    for (const char* name : {"MS Serif", "ms serif", "Unknown Face"}) {
        const std::string file = library.file_for(name);
        EXPECT_NE(file.find("LiberationSerif-Regular.ttf"), std::string::npos) << name << ": " << file;
    }
    FontLibrary without_liberation({"/usr/share/fonts/truetype/dejavu"});
    EXPECT_NE(without_liberation.file_for("MS Serif").find("DejaVuSerif.ttf"), std::string::npos);
    FontLibrary nothing({"/nonexistent"});
    EXPECT_EQ(nothing.face_for("MS Serif"), nullptr);
}

// A record's font name picks the file: one too short to be a font is no face,
// and the next candidate (the serif fallback) is not reached through it either.
// A module names its font; that name must not lead the host to files outside its
// font folders.
TEST(Fonts, FaceNamesWithPathPartsAreNotFileNames) {
    for (const char* name : {"../../etc/evil", "..", "a/b", "C:\\fonts\\x", "Liberation.Serif"}) {
        for (const std::string& file : host::candidate_files(name)) {
            EXPECT_EQ(file.find_first_of("/\\:"), std::string::npos) << name << " -> " << file;
            EXPECT_EQ(file.find(".."), std::string::npos) << name << " -> " << file;
            EXPECT_EQ(std::count(file.begin(), file.end(), '.'), 1) << name << " -> " << file;
        }
    }
    const std::vector<std::string> plain = host::candidate_files("DejaVu Serif");
    EXPECT_EQ(plain.front(), "DejaVuSerif.ttf");
}

TEST(Fonts, FileTooShortToBeAFontIsNoFace) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("host_fonts_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Empty.ttf");
    std::ofstream(dir / "Short.ttf") << "ttcf\1\0";
    FontLibrary library({dir.string()});
    EXPECT_EQ(library.face_for("Empty"), nullptr);
    EXPECT_EQ(library.face_for("Short"), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(Fonts, TextIsDrawnInsideItsBoxInItsColour) {
    FontLibrary library(test_font_dirs());
    const FontFace* face = library.face_for("MS Serif");
    ASSERT_NE(face, nullptr);
    const SizedFont& font = face->at_height(pixel_height_for_box(20));
    Image image(60, 30, opaque(7, 7, 7));
    const Rect box{10, 5, 34, 20};
    const auto lines = layout_text("HDG", box.width, box.height, 0x25, font);
    draw_text(image, box, lines, font, opaque(0, 192, 0), Pixel{}, image.bounds());
    int green = 0;
    int outside = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = image.at(x, y);
            const bool in_box = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            if (p != opaque(7, 7, 7)) {
                if (!in_box) ++outside;
                EXPECT_LE(p.r, 7) << "the text colour mixes only green into the field";
                EXPECT_LE(p.b, 7);
            }
            if (p.g > 150) ++green;
        }
    }
    EXPECT_GT(green, 20);
    EXPECT_EQ(outside, 0);
    // An opaque background fills exactly the box.
    Image filled(60, 30);
    draw_text(filled, box, {}, font, opaque(255, 255, 255), opaque(1, 2, 3), filled.bounds());
    EXPECT_EQ(filled.at(10, 5), opaque(1, 2, 3));
    EXPECT_EQ(filled.at(43, 24), opaque(1, 2, 3));
    EXPECT_EQ(filled.at(44, 24), Pixel{});
    EXPECT_EQ(filled.at(9, 5), Pixel{});
}

}  // namespace
