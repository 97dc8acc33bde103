/*
 * Tests the drawing helpers by reading pixels back from a 40 x 40 canvas, and the angle helpers by
 * arithmetic alone. Pixel tests draw on a fresh Canvas through cr and then ask at for colours.
 * After all tests an environment object frees the font caches that drawing text filled.
 */
#include "draw.h"

#include "bmp_reader.h"  // PrintTo for colours

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace artwork {
namespace {

// A small black canvas and its pixels read back.
struct Canvas {
    static constexpr int size = 40;
    // Declared before cr, since members are initialised in order and cr is created from surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
    cairo_t* cr = cairo_create(surface);

    Canvas() {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Rgb at(int x, int y) {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const uint32_t p =
            reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
        return Rgb{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
    }
};

TEST(Draw, AnglesRunClockwiseFromThreeOClockAndPolarFindsThePointAgain) {
    struct Case {
        Point target;
        double degrees;
    };
    const Point pivot = pixel_centre(72, 72);
    // Screen y grows downwards, so the target below the pivot is at 90; the one above is expected
    // as -90, not 270.
    const Case cases[] = {
        {pixel_centre(133, 72), 0.0},  {pixel_centre(72, 133), 90.0},
        {pixel_centre(11, 72), 180.0}, {pixel_centre(72, 11), -90.0},
        {pixel_centre(82, 82), 45.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(angle_to(pivot, c.target), c.degrees, 1e-9) << c.target.x << "," << c.target.y;
    }
    // Its offsets from the pivot are -44 and -41, so the angle is about -137; an arctangent of the
    // ratio alone would give 43, the opposite direction.
    const Point scale_point = pixel_centre(28, 31);  // off every axis
    const double radius = std::hypot(scale_point.x - pivot.x, scale_point.y - pivot.y);
    const Point again = polar(pivot, radius, angle_to(pivot, scale_point));
    EXPECT_NEAR(again.x, scale_point.x, 1e-6);
    EXPECT_NEAR(again.y, scale_point.y, 1e-6);
}

TEST(Draw, CrispAreasColourExactlyTheirPixelsAndNoOthers) {
    constexpr Rgb red{189, 45, 45};
    constexpr Rgb white{255, 255, 255};
    Canvas canvas;
    fill_pixels(canvas.cr, 10, 12, 18, 9, red);
    frame_pixels(canvas.cr, 10, 12, 18, 9, 1, white);
    set_pixel(canvas.cr, 35, 2, red);
    for (int y = 0; y < Canvas::size; ++y) {
        for (int x = 0; x < Canvas::size; ++x) {
            const bool inside = x >= 10 && x < 28 && y >= 12 && y < 21;
            const bool frame = !inside && x >= 9 && x < 29 && y >= 11 && y < 22;
            const Rgb expected = inside || (x == 35 && y == 2) ? red : frame ? white : BLACK;
            ASSERT_EQ(canvas.at(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Draw, TextIsCentredOnItsPoint) {
    for (const char* face : {"DejaVu Sans", "Liberation Sans", "DejaVu Serif"}) {
        Canvas canvas;
        text_centred(canvas.cr, "4", Point{20, 15}, Font{.face = face, .size = 14}, Rgb{255, 255, 255});
        // Started inside out, so a canvas with nothing drawn leaves right at -1, below left, and
        // fails the check after the loops.
        int left = Canvas::size, right = -1, top = Canvas::size, bottom = -1;
        for (int y = 0; y < Canvas::size; ++y) {
            for (int x = 0; x < Canvas::size; ++x) {
                if (canvas.at(x, y).r < 128) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, left) << face << ": nothing drawn";
        // The + 1 accounts for the last pixel's far edge: columns 16 to 23 cover 16 to 24, whose
        // middle is 20.
        EXPECT_NEAR((left + right + 1) / 2.0, 20.0, 1.0) << face;
        EXPECT_NEAR((top + bottom + 1) / 2.0, 15.0, 1.0) << face;
        EXPECT_GE(bottom - top, 7) << face << ": not drawn at its size";
    }
}

// Text loads fonts through fontconfig, whose caches live until the process
// ends; releasing them keeps the leak checker to our own allocations.
class ReleaseFontCaches : public testing::Environment {
public:
    void TearDown() override {
        // Cairo first lets go of the font objects it holds, then fontconfig shuts down.
        cairo_debug_reset_static_data();
        FcFini();
    }
};
// Registration happens while statics are initialised; the framework owns the object and deletes
// it.
const auto* const release_font_caches = testing::AddGlobalTestEnvironment(new ReleaseFontCaches);

}  // namespace
}  // namespace artwork
