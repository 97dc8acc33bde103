// The annunciator strip: a dark plate with chamfered corners, a screen inset
// with a two-tone frame, and four small push-buttons beside it. The plate,
// frame and screen are filled pixel by pixel, never antialiased, so their
// colours reach the palette exactly; only the push-buttons are shaded.

#include "talvik_bitmaps.h"

#include <algorithm>

#include "draw.h"

namespace talvik_art {
namespace {

using artwork::Rgb;

// Inclusive pixel rows and columns.
struct PixelBox {
    int left;
    int top;
    int right;
    int bottom;
};

constexpr PixelBox PLATE{14, 2, 327, 81};
constexpr int PLATE_TOP_CHAMFER = 15;     // row 2 spans x 29 to 312
constexpr int PLATE_BOTTOM_CHAMFER = 13;  // row 81 spans x 27 to 314
constexpr int PLATE_LOWER_BAND_TOP = 62;

constexpr PixelBox SCREEN_INSET{42, 10, 299, 75};
constexpr int FRAME_LOWER_TOP = 61;
constexpr int FRAME_WIDTH = 3;
constexpr double INSET_CORNER_RADIUS = 6.0;
constexpr double FIELD_CORNER_RADIUS = 3.5;

constexpr PixelBox BUTTONS[] = {
    {18, 23, 37, 36}, {18, 46, 37, 59},    // left of the screen
    {304, 23, 323, 36}, {304, 46, 323, 59},  // right of it
};

// How far in from each end a plate row starts: the chamfers cut the corners at 45°.
int plate_indent(int y) {
    return std::max({0, PLATE.top + PLATE_TOP_CHAMFER - y,
                     y - (PLATE.bottom - PLATE_BOTTOM_CHAMFER)});
}

// Whether the centre of pixel (x, y) lies inside box with its corners rounded.
bool inside_rounded(int x, int y, const PixelBox& box, double radius) {
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double left = box.left + radius;
    const double right = box.right + 1 - radius;
    const double top = box.top + radius;
    const double bottom = box.bottom + 1 - radius;
    const double dx = px < left ? left - px : (px > right ? px - right : 0.0);
    const double dy = py < top ? top - py : (py > bottom ? py - bottom : 0.0);
    return dx * dx + dy * dy <= radius * radius;
}

// Fills the pixels of box whose centres lie inside its rounded outline, row by row.
void fill_rounded_pixels(cairo_t* cr, const PixelBox& box, double radius, Rgb upper, Rgb lower,
                         int lower_top) {
    for (int y = box.top; y <= box.bottom; ++y) {
        int x = box.left;
        while (x <= box.right && !inside_rounded(x, y, box, radius)) ++x;
        const int first = x;
        const int last = box.right - (first - box.left);  // the outline is symmetric
        if (first > last) continue;
        artwork::fill_pixels(cr, first, y, last - first + 1, 1, y < lower_top ? upper : lower);
    }
}

void draw_plate(cairo_t* cr) {
    for (int y = PLATE.top; y <= PLATE.bottom; ++y) {
        const int indent = plate_indent(y);
        artwork::fill_pixels(cr, PLATE.left + indent, y, PLATE.right - PLATE.left + 1 - 2 * indent,
                             1, y < PLATE_LOWER_BAND_TOP ? PLATE_UPPER : PLATE_LOWER);
    }
}

void draw_screen(cairo_t* cr) {
    fill_rounded_pixels(cr, SCREEN_INSET, INSET_CORNER_RADIUS, FRAME_UPPER, FRAME_LOWER,
                        FRAME_LOWER_TOP);
    const PixelBox field{SCREEN_INSET.left + FRAME_WIDTH, SCREEN_INSET.top + FRAME_WIDTH,
                         SCREEN_INSET.right - FRAME_WIDTH, SCREEN_INSET.bottom - FRAME_WIDTH};
    fill_rounded_pixels(cr, field, FIELD_CORNER_RADIUS, SCREEN_FIELD, SCREEN_FIELD, 0);
}

// A square-ish cap sunk in a dark well, lit from above, without legend.
void draw_push_button(cairo_t* cr, const PixelBox& box) {
    const double x = box.left;
    const double y = box.top;
    const double w = box.right - box.left + 1;
    const double h = box.bottom - box.top + 1;
    artwork::fill_rounded_rect(cr, x, y, w, h, 2.5, Rgb{14, 14, 14});
    artwork::fill_rounded_rect(cr, x + 1.0, y + 1.0, w - 2.0, h - 2.0, 2.0, Rgb{24, 24, 24});

    cairo_pattern_t* cap = cairo_pattern_create_linear(0, y + 2.0, 0, y + h - 2.0);
    cairo_pattern_add_color_stop_rgb(cap, 0.0, 0.52, 0.52, 0.53);
    cairo_pattern_add_color_stop_rgb(cap, 0.5, 0.36, 0.36, 0.37);
    cairo_pattern_add_color_stop_rgb(cap, 1.0, 0.24, 0.24, 0.25);
    artwork::rounded_rect_path(cr, x + 2.0, y + 2.0, w - 4.0, h - 4.0, 1.5);
    cairo_set_source(cr, cap);
    cairo_fill(cr);
    cairo_pattern_destroy(cap);

    // A bright lip along the top of the cap and a shadow along its foot.
    artwork::fill_rounded_rect(cr, x + 3.0, y + 2.0, w - 6.0, 1.0, 0.5, Rgb{170, 170, 172});
    artwork::fill_rounded_rect(cr, x + 3.0, y + h - 3.0, w - 6.0, 1.0, 0.5, Rgb{30, 30, 31});
}

void draw_strip(cairo_t* cr, int, int) {
    draw_plate(cr);
    draw_screen(cr);
    for (const PixelBox& button : BUTTONS) draw_push_button(cr, button);
}

}  // namespace

const std::vector<artwork::BitmapSpec>& talvik_bitmaps() {
    static const std::vector<artwork::BitmapSpec> bitmaps{
        {.id = STRIP_ID, .width = STRIP_WIDTH, .height = STRIP_HEIGHT,
         .what = "annunciator strip: plate, screen and push-buttons", .draw = draw_strip,
         .exact_colours = {PLATE_UPPER, PLATE_LOWER, FRAME_UPPER, FRAME_LOWER, SCREEN_FIELD}},
    };
    return bitmaps;
}

}  // namespace talvik_art
