// The annunciator strip as it is shipped: drawn, reduced to its palette, and
// checked pixel by pixel against the strip's rules.

#include <algorithm>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "palette.h"
#include "talvik_bitmaps.h"
#include "talvik_cases.h"

namespace {

using artwork::Rgb;

// Plate and frame each come in two tones chosen by row alone, through plate_colour() and
// frame_colour(). The tests compare for exact equality, so even a one-step change in a channel
// fails.
constexpr Rgb BLACK_PIXEL{0, 0, 0};
constexpr Rgb PLATE_UPPER{39, 39, 39};
constexpr Rgb PLATE_LOWER{55, 55, 55};
constexpr Rgb FRAME_UPPER{115, 115, 115};
constexpr Rgb FRAME_LOWER{131, 131, 131};
constexpr Rgb FIELD{7, 7, 7};

constexpr int WIDTH = 350;
constexpr int HEIGHT = 83;

struct Box {  // inclusive
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Bounds are inclusive, so the plate covers 314 columns and 80 rows. Columns 0 to 13 and 328 to
// 349, and rows 0, 1 and 82, must stay black.
constexpr Box PLATE{14, 2, 327, 81};
constexpr Box INSET{42, 10, 299, 75};
// Two on each side of the inset, each 20 by 14 pixels: 18 to 37 is 20 columns, 23 to 36 is 14
// rows.
constexpr Box BUTTONS[] = {{18, 23, 37, 36}, {18, 46, 37, 59}, {304, 23, 323, 36}, {304, 46, 323, 59}};
// How far into each corner of the inset the curve may reach.
constexpr int CORNER = 8;

// pixels stays empty when the palette reduction fails, and at() does no range check, so a test
// must assert that pixels is not empty before it reads one.
struct Strip {
    std::vector<Rgb> pixels;  // after the palette reduction
    Rgb at(int x, int y) const { return pixels[size_t(y) * WIDTH + size_t(x)]; }
};

// Draws the bitmap on the first call only; later calls return the same static strip, so the tests
// share one rendering and must not depend on their order.
const Strip& shipped_strip() {
    static const Strip strip = [] {
        const artwork::BitmapSpec& bitmap = talvik_art::talvik_bitmaps().at(0);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.width, bitmap.height);
        cairo_t* cr = cairo_create(surface);
        // Paint the surface black first, so that whatever draw() leaves uncovered reads back as
        // the black expected outside the plate.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        bitmap.draw(cr, bitmap.width, bitmap.height);
        cairo_destroy(cr);
        // Cairo may still hold pending drawing; the flush must come before the pixels are read
        // directly.
        cairo_surface_flush(surface);
        std::vector<Rgb> drawn;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Rows are stride bytes apart, which may be more than width times four, so each row's
        // address is worked out from the stride.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < bitmap.height; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int x = 0; x < bitmap.width; ++x) {
                // RGB24 keeps a pixel in a native 32-bit word with red in bits 16 to 23 and the
                // top byte unused. The casts cut off the higher bits: 0x00373737 becomes (55, 55,
                // 55).
                drawn.push_back(Rgb{uint8_t(row[x] >> 16), uint8_t(row[x] >> 8), uint8_t(row[x])});
            }
        }
        // The surface owns the memory behind data, so it is destroyed only after every pixel has
        // been copied into drawn.
        cairo_surface_destroy(surface);
        auto picture = artwork::palettise(drawn, bitmap.width, bitmap.height, bitmap.exact_colours);
        Strip s;
        if (picture) {
            // Turn the indices back into colours, so the tests see what the palette really holds
            // and not what was drawn.
            for (uint8_t index : picture->indices) s.pixels.push_back(picture->palette[index]);
        }
        return s;
    }();
    return strip;
}

std::string describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The plate's row y spans x from its left end to its right end; 45° chamfers cut
// 15 pixels off the top corners and 13 off the bottom ones.
int plate_indent(int y) { return std::max({0, 17 - y, y - 68}); }
// The indent applies equally at both ends. Row 2 is indented by 15 and runs from 29 to 312; row 81
// is indented by 13 and runs from 27 to 314.
bool on_plate(int x, int y) {
    return PLATE.holds(x, y) && x >= PLATE.left + plate_indent(y) && x <= PLATE.right - plate_indent(y);
}
// The plate changes tone at row 62, one row below the frame's change at 61, so row 61 pairs the
// upper plate tone with the lower frame tone.
Rgb plate_colour(int y) { return y >= 62 ? PLATE_LOWER : PLATE_UPPER; }
Rgb frame_colour(int y) { return y >= 61 ? FRAME_LOWER : FRAME_UPPER; }
bool in_a_button(int x, int y) {
    return std::any_of(std::begin(BUTTONS), std::end(BUTTONS), [&](const Box& b) { return b.holds(x, y); });
}
// True in four 8 by 8 squares: columns 42 to 49 or 292 to 299, with rows 10 to 17 or 68 to 75. It
// tests no outer bounds, so call it only for points already inside INSET.
bool in_an_inset_corner(int x, int y) {
    const bool left = x < INSET.left + CORNER, right = x > INSET.right - CORNER;
    const bool top = y < INSET.top + CORNER, bottom = y > INSET.bottom - CORNER;
    return (left || right) && (top || bottom);
}

TEST(TalvikStrip, IsTheModulesOneBitmapAtItsSize) {
    const artwork::BitmapSpec& bitmap = talvik_art::talvik_bitmaps().at(0);
    EXPECT_EQ(talvik_art::talvik_bitmaps().size(), 1u);
    EXPECT_EQ(bitmap.id, 1000);
    EXPECT_EQ(bitmap.width, WIDTH);
    EXPECT_EQ(bitmap.height, HEIGHT);
    ASSERT_EQ(shipped_strip().pixels.size(), size_t(WIDTH * HEIGHT));
}

TEST(TalvikStrip, IsPureBlackOutsideThePlateAndNeverBlackOnIt) {
    const Strip& s = shipped_strip();
    ASSERT_FALSE(s.pixels.empty());
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const bool black = s.at(x, y) == BLACK_PIXEL;
            if (on_plate(x, y)) {
                // A fatal assertion ends the test at the first wrong pixel instead of reporting up
                // to 29050 of them.
                ASSERT_FALSE(black) << "plate pixel (" << x << ", " << y << ") is black";
            } else {
                ASSERT_TRUE(black) << "(" << x << ", " << y << ") is " << describe(s.at(x, y));
            }
        }
    }
}

TEST(TalvikStrip, ChamferedRowsSpanTheirEnds) {
    const Strip& s = shipped_strip();
    ASSERT_FALSE(s.pixels.empty());
    struct Row { int y, first, last; };
    // The plate's first and last rows, the rows where the chamfers end (17 and 68), one full row
    // between them, and row 69, where the lower chamfer has cut its first pixel.
    for (const Row& r : {Row{2, 29, 312}, Row{81, 27, 314}, Row{17, 14, 327}, Row{40, 14, 327},
                         Row{68, 14, 327}, Row{69, 15, 326}}) {
        EXPECT_EQ(s.at(r.first - 1, r.y), BLACK_PIXEL) << "row " << r.y;
        EXPECT_EQ(s.at(r.first, r.y), plate_colour(r.y)) << "row " << r.y;
        EXPECT_EQ(s.at(r.last, r.y), plate_colour(r.y)) << "row " << r.y;
        EXPECT_EQ(s.at(r.last + 1, r.y), BLACK_PIXEL) << "row " << r.y;
    }
}

// Everything on the plate but the push-buttons is one of the exact colours, in
// its place: plate around the inset, frame around the screen field.
TEST(TalvikStrip, PlateFrameAndScreenAreExactColoursInTheirPlaces) {
    const Strip& s = shipped_strip();
    ASSERT_FALSE(s.pixels.empty());
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // Button pixels are shaded and have no fixed colour here; PushButtonsFillTheirBoxes
            // checks them.
            if (!on_plate(x, y) || in_a_button(x, y)) continue;
            const Rgb c = s.at(x, y);
            const std::string where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + describe(c);
            if (!INSET.holds(x, y)) {
                // The order of the branches matters: the corner squares include edge pixels, such
                // as (42, 10), that show the plate, so they must be handled before the edge rule
                // demands the frame colour.
                ASSERT_EQ(c, plate_colour(y)) << where;
            } else if (in_an_inset_corner(x, y)) {
                ASSERT_TRUE(c == plate_colour(y) || c == frame_colour(y) || c == FIELD) << where;
            } else if (x == INSET.left || x == INSET.right || y == INSET.top || y == INSET.bottom) {
                ASSERT_EQ(c, frame_colour(y)) << where;
            } else {
                // Inside the edge both colours are allowed, so the frame's thickness is left open;
                // only the text boxes are required to be pure field.
                ASSERT_TRUE(c == frame_colour(y) || c == FIELD) << where;
            }
        }
    }
}

TEST(TalvikStrip, InsetCornersAreCurvedAndItsFrameChangesTone) {
    const Strip& s = shipped_strip();
    ASSERT_FALSE(s.pixels.empty());
    for (auto [x, y] : {std::pair{42, 10}, {299, 10}, {42, 75}, {299, 75}}) {
        EXPECT_EQ(s.at(x, y), plate_colour(y)) << "corner (" << x << ", " << y << ")";
    }
    // Rows 60 and 61 lie on either side of the tone change, checked on both vertical edges.
    EXPECT_EQ(s.at(42, 60), FRAME_UPPER);
    EXPECT_EQ(s.at(42, 61), FRAME_LOWER);
    EXPECT_EQ(s.at(299, 60), FRAME_UPPER);
    EXPECT_EQ(s.at(299, 61), FRAME_LOWER);
    EXPECT_EQ(s.at(170, 10), FRAME_UPPER);
    EXPECT_EQ(s.at(170, 75), FRAME_LOWER);
}

// Every text box lies wholly on the screen field.
TEST(TalvikStrip, EveryTextBoxLiesOnTheScreenField) {
    const Strip& s = shipped_strip();
    ASSERT_FALSE(s.pixels.empty());
    for (const TextElementRecord& t : TEXT_ELEMENTS) {
        // Position plus size is one past the end: x 225 and width 64 cover 225 to 288. The casts
        // keep the sum signed, like the loop variable.
        for (int y = t.y; y < t.y + int(t.box_height); ++y) {
            for (int x = t.x; x < t.x + int(t.box_width); ++x) {
                ASSERT_EQ(s.at(x, y), FIELD) << t.what << " at (" << x << ", " << y << ")";
            }
        }
    }
}

// The push-buttons are drawn inside their boxes: shaded, neither plate nor black.
TEST(TalvikStrip, PushButtonsFillTheirBoxes) {
    const Strip& s = shipped_strip();
    ASSERT_FALSE(s.pixels.empty());
    for (const Box& b : BUTTONS) {
        SCOPED_TRACE(testing::Message() << "button at (" << b.left << ", " << b.top << ")");
        // Integer division rounds down: the first button's centre is (27, 29).
        const int mid_x = (b.left + b.right) / 2, mid_y = (b.top + b.bottom) / 2;
        EXPECT_NE(s.at(mid_x, mid_y), plate_colour(mid_y));
        EXPECT_NE(s.at(mid_x, mid_y), BLACK_PIXEL);
        // The middle of each side must differ from the plate, which shows that the drawing reaches
        // all four edges of its box. The box corners are not tested, so they may be rounded.
        EXPECT_NE(s.at(mid_x, b.top), plate_colour(b.top));
        EXPECT_NE(s.at(mid_x, b.bottom), plate_colour(b.bottom));
        EXPECT_NE(s.at(b.left, mid_y), plate_colour(mid_y));
        EXPECT_NE(s.at(b.right, mid_y), plate_colour(mid_y));
    }
}

}  // namespace
