/*
 * Checks how text is measured, placed in a box and drawn, and how a font name leads to a font
 * file. A FontLibrary resolves a name to a face, the face gives a font at one pixel height,
 * layout_text uses that font's metrics to turn text and flags into lines positioned relative to
 * the box, and draw_text paints those lines. Layout and drawing must use the same font, or the
 * glyphs drift from the widths the lines were placed by. Fixed metrics make the layout sums easy
 * to do by hand, while the last test recomputes metrics and pixels straight from the font's tables
 * and demands equality. The tests with real faces need the Liberation and DejaVu fonts installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "fonts.h"
#include "stb_truetype.h"
#include "text_layout.h"

namespace {

using namespace host;

// Every character 6 pixels wide; ascent 8, descent 2, external leading 3.
struct MonoMetrics : FontMetrics {
    double ascent() const override { return 8; }
    double descent() const override { return 2; }
    // Enters the line height only when the flags include 0x200; otherwise a line is ascent plus
    // descent, 10 high.
    double line_gap() const override { return 3; }
    double advance(unsigned char) const override { return 6; }
    double kerning(unsigned char, unsigned char) const override { return 0; }
};

// The same 18 by 10 line is placed in a 40 by 20 box under different flags. x is measured from the
// box's left edge and the baseline from its top, so the ascent of 8 is part of every baseline. For
// 0x225 the sum is (20 - 13) / 2 + 3 + 8 = 14.5.
TEST(TextLayout, FlagsPlaceTheLineInTheBox) {
    const MonoMetrics m;
    const struct {
        uint32_t flags;
        double x;
        double baseline;
    } cases[] = {
        {0x25, 11, 13},     // centred both ways: (40 - 18) / 2, (20 - 10) / 2 + 8
        {0x225, 11, 14.5},  // with external leading the line is 13 high, gap above the text
        {0x24, 0, 13},      // left, centred vertically
        {0x21, 11, 8},      // centred, top
        {0x26, 22, 13},     // right
        {0x28, 0, 18},      // bottom
        {0x05, 11, 8},      // vertical centring needs a single line, as with DrawText
    };
    for (const auto& c : cases) {
        const auto lines = layout_text("HDG", 40, 20, c.flags, m);
        ASSERT_EQ(lines.size(), 1u) << c.flags;
        EXPECT_DOUBLE_EQ(lines[0].x, c.x) << "flags " << c.flags;
        EXPECT_DOUBLE_EQ(lines[0].baseline, c.baseline) << "flags " << c.flags;
        // Three characters of 6 pixels; alignment moves the line but leaves its width alone.
        EXPECT_DOUBLE_EQ(lines[0].width, 18);
    }
}

// With 0x20 a newline turns into a space and one line remains. Without it each newline starts a
// line, and a carriage return before it neither shows in the text nor starts another line.
TEST(TextLayout, LineBreaksOnlyWithoutSingleLine) {
    const MonoMetrics m;
    const auto single = layout_text("A\nBC", 40, 20, 0x20, m);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].text, "A BC");
    const auto multi = layout_text("A\r\nBC\nD", 40, 40, 0x1, m);
    ASSERT_EQ(multi.size(), 3u);
    EXPECT_EQ(multi[1].text, "BC");
    // Each line is centred by its own width: (40 - 12) / 2 = 14.
    EXPECT_DOUBLE_EQ(multi[1].x, 14);
    EXPECT_DOUBLE_EQ(multi[0].baseline, 8);
    // Two line heights of 10 below the first baseline at 8; the external leading is left out
    // because 0x200 is not set.
    EXPECT_DOUBLE_EQ(multi[2].baseline, 28);
}

// The font is 0.8 of the box height, and the result keeps its fraction: 27 gives 21.6, not 22.
TEST(TextLayout, FontSizeFollowsTheBox) {
    EXPECT_DOUBLE_EQ(pixel_height_for_box(20), 16);
    EXPECT_DOUBLE_EQ(pixel_height_for_box(27), 21.6);
}

// Splits the build's font folder list at each '|', keeping the order. An empty part is kept as an
// empty entry, so "a|" gives "a" and "".
std::vector<std::string> test_font_dirs() {
    std::vector<std::string> dirs;
    std::string all = HOST_TEST_FONT_DIRS;
    for (size_t start = 0; start <= all.size();) {
        const size_t semi = all.find('|', start);
        // For the last part semi is npos and the length comes out huge; substr cuts it at the end
        // of the string.
        dirs.push_back(all.substr(start, semi - start));
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return dirs;
}

// Lookup ignores letter case, and a name nobody knows ends at the serif fallback instead of
// failing.
TEST(Fonts, SerifNamesResolveToTheSerifFaces) {
    FontLibrary library(test_font_dirs());
    for (const char* name : {"MS Serif", "ms serif", "Unknown Face"}) {
        const std::string file = library.file_for(name);
        EXPECT_NE(file.find("LiberationSerif-Regular.ttf"), std::string::npos)
            << name << ": " << file;
    }
    // With only the DejaVu folder to search, the same name must move on to the next serif
    // candidate.
    FontLibrary without_liberation({"/usr/share/fonts/truetype/dejavu"});
    EXPECT_NE(without_liberation.file_for("MS Serif").find("DejaVuSerif.ttf"), std::string::npos);
    FontLibrary nothing({"/nonexistent"});
    // When no candidate exists anywhere the result is null, so callers have to check the face
    // before using it.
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
            // The one dot allowed is the extension's, so a dot inside the name, as in
            // "Liberation.Serif", must not reach the file name.
            EXPECT_EQ(std::count(file.begin(), file.end(), '.'), 1) << name << " -> " << file;
        }
    }
    const std::vector<std::string> plain = host::candidate_files("DejaVu Serif");
    // Spaces are dropped from the name, and the file named after the face itself is tried first.
    EXPECT_EQ(plain.front(), "DejaVuSerif.ttf");
}

TEST(Fonts, FileTooShortToBeAFontIsNoFace) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("host_fonts_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Empty.ttf");
    // Writing a C string stops at the NUL, so the file holds five bytes: the tag that opens a font
    // collection and one byte more, far short of a header.
    std::ofstream(dir / "Short.ttf") << "ttcf\1\0";
    FontLibrary library({dir.string()});
    // These checks do not end the test when they fail, so the folder is still removed below.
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
    // The zero pixel as background means no fill, so the 7, 7, 7 field stays visible around the
    // glyphs. The lines are relative to the box, and draw_text adds the box's position.
    draw_text(image, box, lines, font, opaque(0, 192, 0), Pixel{}, image.bounds());
    int green = 0;
    int outside = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = image.at(x, y);
            const bool in_box =
                x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            if (p != opaque(7, 7, 7)) {
                if (!in_box) ++outside;
                // Red and blue are 0 in the text colour and 7 in the field, so blending at any
                // coverage can only lower them.
                EXPECT_LE(p.r, 7) << "the text colour mixes only green into the field";
                EXPECT_LE(p.b, 7);
            }
            // Green runs from 7 to 192, so passing 150 takes a coverage of about 77 percent: (150
            // - 7) / 185. Faint edge pixels do not count as drawn text.
            if (p.g > 150) ++green;
        }
    }
    EXPECT_GT(green, 20);
    EXPECT_EQ(outside, 0);
    // An opaque background fills exactly the box.
    Image filled(60, 30);
    // No lines are given, so only the background is painted. The box covers columns 10 to 43 and
    // rows 5 to 24, and the pixels checked lie just inside and just outside those limits.
    draw_text(filled, box, {}, font, opaque(255, 255, 255), opaque(1, 2, 3), filled.bounds());
    EXPECT_EQ(filled.at(10, 5), opaque(1, 2, 3));
    EXPECT_EQ(filled.at(43, 24), opaque(1, 2, 3));
    EXPECT_EQ(filled.at(44, 24), Pixel{});
    EXPECT_EQ(filled.at(9, 5), Pixel{});
}

// The font's own tables, read afresh for every character: what the kept
// glyphs, advances and pair kernings must give, and a text drawn the plain way
// from them, each pixel blended on its own.
struct FileMetrics : FontMetrics {
    // Borrowed from the face, which must outlive this object. It is declared before scale because
    // members are initialised in declaration order and scale is computed from it.
    const stbtt_fontinfo* info;
    float scale;
    double a, d, g;
    FileMetrics(const FontFace& face, double pixel_height)
        : info(static_cast<const stbtt_fontinfo*>(face.info())),
          scale(stbtt_ScaleForPixelHeight(info, static_cast<float>(pixel_height))) {
        int ia = 0, id = 0, ig = 0;
        stbtt_GetFontVMetrics(info, &ia, &id, &ig);
        a = ia * scale;
        // The font file gives the descent as a negative number below the baseline, while
        // FontMetrics wants a positive distance.
        d = -id * scale;
        g = ig * scale;
    }
    double ascent() const override { return a; }
    double descent() const override { return d; }
    double line_gap() const override { return g; }
    double advance(unsigned char c) const override {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(info, c, &adv, &lsb);
        return adv * scale;
    }
    double kerning(unsigned char l, unsigned char r) const override {
        return stbtt_GetCodepointKernAdvance(info, l, r) * scale;
    }
};

// Returns a new picture and leaves the one passed in untouched, so a caller can draw both versions
// over the same ground.
Image reference_text(const Image& under, const Rect& box, const std::vector<TextLine>& lines,
                     const FileMetrics& font, Pixel fg) {
    Image out = under;
    const Rect area = intersect(box, out.bounds());
    for (const TextLine& line : lines) {
        double pen = box.x + line.x;
        // The baseline is rounded once for the whole line, before any glyph is placed, so all its
        // characters sit on the same row.
        const int baseline = box.y + static_cast<int>(std::lround(line.baseline));
        for (size_t i = 0; i < line.text.size(); ++i) {
            // Without the cast, a byte such as \xe9 would become a negative code point where char
            // is signed.
            const auto c = static_cast<unsigned char>(line.text[i]);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBox(font.info, c, font.scale, font.scale, &x0, &y0, &x1, &y1);
            // A character without ink, such as a space, has an empty box and gets no bitmap, but
            // the pen still advances past it.
            std::vector<uint8_t> coverage(
                static_cast<size_t>(std::max(0, x1 - x0) * std::max(0, y1 - y0)));
            if (!coverage.empty()) {
                stbtt_MakeCodepointBitmap(font.info, coverage.data(), x1 - x0, y1 - y0, x1 - x0,
                                          font.scale, font.scale, c);
            }
            // Only this copy of the pen is rounded. The pen itself keeps its fraction, so rounding
            // errors do not add up along the line.
            const int gx = static_cast<int>(std::lround(pen)) + x0;
            const int gy = baseline + y0;
            for (int y = gy; y < gy + (y1 - y0); ++y) {
                for (int x = gx; x < gx + (x1 - x0); ++x) {
                    if (x < area.x || y < area.y || x >= area.x + area.width ||
                        y >= area.y + area.height)
                        continue;
                    const unsigned cov =
                        coverage[static_cast<size_t>(y - gy) * (x1 - x0) + (x - gx)];
                    if (cov == 0) continue;
                    // Scales by coverage, with 127 added to round to the nearest value: 250 at
                    // coverage 128 gives 32127 / 255 = 125, and at 255 the value is unchanged.
                    // Alpha is scaled like the colours, so blend_over receives colours already
                    // multiplied by coverage.
                    auto mul = [cov](uint8_t v) {
                        return static_cast<uint8_t>((v * cov + 127u) / 255u);
                    };
                    blend_over(out.at(x, y), {mul(fg.r), mul(fg.g), mul(fg.b), mul(fg.a)});
                }
            }
            pen += font.advance(c);
            // Kerning belongs to a pair, so nothing is added after the last character.
            if (i + 1 < line.text.size())
                pen += font.kerning(c, static_cast<unsigned char>(line.text[i + 1]));
        }
    }
    return out;
}

// Kept per character and per pair, a font must give what its file gives every
// time: pairs in both orders (kerned differently), characters met first inside
// a pair, and texts drawn at pen positions that fall on halves and near them
// (centred in boxes of every width), over every coverage the glyphs have.
TEST(Fonts, KeptGlyphsAndKerningDrawWhatTheFontFileGives) {
    FontLibrary library(test_font_dirs());
    const FontFace* face = library.face_for("MS Serif");
    ASSERT_NE(face, nullptr);
    const char* texts[] = {"AVA",      "VAT",           "To.",    "WAY -12.5",
                           "LT AW Yo", "\xe9\xc4\xff~", "ATTAVVA"};
    for (double box_height : {11.0, 14.0, 20.0, 27.5}) {
        // A box of 11 asks for 8.8 pixels, which is kept as 563 / 64 = 8.796875. The metrics read
        // from the file must use that same height, or the exact comparisons below would fail.
        const SizedFont& font = face->at_height(pixel_height_for_box(box_height));
        // at_height keeps its sizes in 1/64 pixels.
        const FileMetrics file(*face, std::lround(pixel_height_for_box(box_height) * 64) / 64.0);
        // Counts pairs with a kerning other than zero. Without it, a font that has no kerning
        // would pass by comparing zeros.
        int kerned = 0;
        for (const char* text : texts) {
            // Visits each pair of neighbours and stops before the terminator, so three characters
            // give two pairs.
            for (const char* p = text; p[0] != '\0' && p[1] != '\0'; ++p) {
                const auto l = static_cast<unsigned char>(p[0]),
                           r = static_cast<unsigned char>(p[1]);
                EXPECT_EQ(font.kerning(l, r), file.kerning(l, r))
                    << p[0] << p[1] << " at " << box_height;
                // The reversed pair is asked for right after the first, which catches a store that
                // confuses the two orders.
                EXPECT_EQ(font.kerning(r, l), file.kerning(r, l))
                    << p[1] << p[0] << " at " << box_height;
                EXPECT_EQ(font.advance(l), file.advance(l)) << p[0];
                if (file.kerning(l, r) != 0) ++kerned;
            }
            // Each step of 7 moves the centre by 3.5 pixels, so the start of the text falls on
            // different fractions. In the narrowest boxes the longer texts overflow, and both
            // drawings must clip them alike.
            for (int width = 20; width < 90; width += 7) {
                const Rect box{3, 2, width, static_cast<int>(box_height)};
                Image under(100, 40, opaque(30, 40, 50));
                const auto lines = layout_text(text, box.width, box.height, 0x25, font);
                // Laid out a second time from the file's own metrics, so a wrong kept advance or
                // kerning shows up in the line's position as well as in its pixels.
                const auto file_lines = layout_text(text, box.width, box.height, 0x25, file);
                ASSERT_EQ(lines.size(), file_lines.size());
                EXPECT_EQ(lines[0].x, file_lines[0].x) << text << " in " << width;
                Image drawn = under;
                draw_text(drawn, box, lines, font, opaque(250, 200, 10), Pixel{}, drawn.bounds());
                EXPECT_TRUE(
                    drawn.pixels ==
                    reference_text(under, box, file_lines, file, opaque(250, 200, 10)).pixels)
                    << text << " in a box " << width << " x " << box_height;
            }
        }
        EXPECT_GT(kerned, 0) << "no kerned pair was tried at " << box_height;
        // Lines placed on halves and next to them, either side of 0: the pen
        // rounds half away from zero.
        for (const double x : {0.5, 1.5, 2.5, -0.5, -1.5, 0.49999999999999994, 2.5000000000000004,
                               -2.4999999999999996, 3.25, -3.75, 1e12, -1e12}) {
            const Rect box{6, 4, 80, static_cast<int>(box_height)};
            // Built by hand, so the position is not limited to what layout gives. The pen starts
            // at 6 + x: for 0.49999999999999994 the sum is already 6.5 in a double and rounds to
            // 7. Adding x / 4 varies the baseline's rounding too: in a box of 20, x = 2.5 gives
            // 14.625, which rounds to 15.
            const std::vector<TextLine> lines = {{"AVA", x, box_height * 0.7 + x / 4, 0}};
            Image under(100, 40, opaque(30, 40, 50));
            Image drawn = under;
            draw_text(drawn, box, lines, font, opaque(250, 200, 10), Pixel{}, drawn.bounds());
            // Both sides get the same lines here, so a difference can only come from the drawing.
            EXPECT_TRUE(drawn.pixels ==
                        reference_text(under, box, lines, file, opaque(250, 200, 10)).pixels)
                << "a line at " << x;
        }
    }
}

}  // namespace
