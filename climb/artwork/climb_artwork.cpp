// The vertical speed indicator's bitmaps: dial, needle and the two pictures of
// the power-off flag.

#include "artwork.h"
#include "draw.h"

#include <vector>

namespace {

using artwork::Font;
using artwork::Point;
using artwork::Rgb;
using artwork::pixel_centre;

constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb FACE{12, 12, 12};  // matt black, kept off pure black, which marks "not drawn"
constexpr Rgb HUB_GREY{128, 128, 128};
constexpr Rgb FLAG_RED{189, 45, 45};

// The needle turns about this pixel of the dial; the flag window is the flag
// icon's box.
constexpr int PIVOT_X = 72;
constexpr int PIVOT_Y = 72;
constexpr int WINDOW_X = 93;
constexpr int WINDOW_Y = 67;
constexpr int FLAG_WIDTH = 18;
constexpr int FLAG_HEIGHT = 9;

// Radii from the pivot, in pixels. The scale points lie about 61 out; the
// needle's tip reaches 53.
constexpr double BEZEL_OUTER = 72.3;
constexpr double FACE_RADIUS = 66.0;
constexpr double MARK_OUTER = 61.0;
constexpr double LONG_MARK_INNER = 50.0;
constexpr double SHORT_MARK_INNER = 54.5;
constexpr double NUMERAL_RADIUS = 41.0;
constexpr double END_NUMERAL_RADIUS = 44.5;  // right of the flag window

// One mark per point of the needle's scale: the needle points at pt for value,
// so each mark lies on the line from the pivot through pt.
enum class Mark { short_mark, long_mark };
struct ScaleMark {
    int value;  // feet per minute
    int x;      // the scale point
    int y;
    Mark mark;
    const char* numeral;    // nullptr: none
    double numeral_radius;  // from the pivot to the numeral's middle
};

constexpr ScaleMark SCALE_MARKS[] = {
    {.value = -6000, .x = 133, .y = 80, .mark = Mark::long_mark, .numeral = "6", .numeral_radius = END_NUMERAL_RADIUS},
    {.value = -5000, .x = 130, .y = 92, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -4000, .x = 120, .y = 110, .mark = Mark::long_mark, .numeral = "4", .numeral_radius = NUMERAL_RADIUS},
    {.value = -3500, .x = 110, .y = 119, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -3000, .x = 98, .y = 127, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -2500, .x = 82, .y = 131, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -2000, .x = 67, .y = 132, .mark = Mark::long_mark, .numeral = "2", .numeral_radius = NUMERAL_RADIUS},
    {.value = -1500, .x = 47, .y = 126, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -1000, .x = 28, .y = 112, .mark = Mark::long_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -700, .x = 20, .y = 102, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -500, .x = 15, .y = 94, .mark = Mark::long_mark, .numeral = ".5", .numeral_radius = NUMERAL_RADIUS},
    {.value = -300, .x = 13, .y = 85, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -100, .x = 12, .y = 76, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 0, .x = 11, .y = 71, .mark = Mark::long_mark, .numeral = "0", .numeral_radius = NUMERAL_RADIUS},
    {.value = 100, .x = 12, .y = 67, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 300, .x = 14, .y = 58, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 500, .x = 17, .y = 50, .mark = Mark::long_mark, .numeral = ".5", .numeral_radius = NUMERAL_RADIUS},
    {.value = 700, .x = 21, .y = 42, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 1000, .x = 28, .y = 31, .mark = Mark::long_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 1500, .x = 47, .y = 17, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 2000, .x = 67, .y = 12, .mark = Mark::long_mark, .numeral = "2", .numeral_radius = NUMERAL_RADIUS},
    {.value = 2500, .x = 83, .y = 12, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 3000, .x = 98, .y = 16, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 3500, .x = 110, .y = 23, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 4000, .x = 120, .y = 33, .mark = Mark::long_mark, .numeral = "4", .numeral_radius = NUMERAL_RADIUS},
    {.value = 5000, .x = 130, .y = 50, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 6000, .x = 133, .y = 63, .mark = Mark::long_mark, .numeral = "6", .numeral_radius = END_NUMERAL_RADIUS},
};

const Font NUMERALS{.face = "DejaVu Sans", .size = 11.5, .bold = true};
const Font LEGEND{.face = "DejaVu Sans Condensed", .size = 6.2, .bold = true};
const Font DIRECTION{.face = "DejaVu Sans", .size = 7.5, .bold = true};

void draw_bezel(cairo_t* cr, Point centre) {
    // Brushed metal lit from the top left, with a thin dark lip at the face.
    cairo_pattern_t* metal = cairo_pattern_create_linear(centre.x - 60, centre.y - 70,
                                                         centre.x + 60, centre.y + 70);
    cairo_pattern_add_color_stop_rgb(metal, 0.0, 0.55, 0.55, 0.57);
    cairo_pattern_add_color_stop_rgb(metal, 0.45, 0.25, 0.25, 0.27);
    cairo_pattern_add_color_stop_rgb(metal, 1.0, 0.10, 0.10, 0.11);
    cairo_set_source(cr, metal);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, BEZEL_OUTER, 0, 7);
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, FACE_RADIUS, 0, 7);
    cairo_fill(cr);
    cairo_pattern_destroy(metal);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A bright rim catching the light on the upper left, the lip shadowed.
    cairo_pattern_t* rim = cairo_pattern_create_linear(centre.x - 50, centre.y - 50,
                                                       centre.x + 50, centre.y + 50);
    cairo_pattern_add_color_stop_rgb(rim, 0.0, 0.85, 0.85, 0.87);
    cairo_pattern_add_color_stop_rgb(rim, 0.5, 0.35, 0.35, 0.37);
    cairo_pattern_add_color_stop_rgb(rim, 1.0, 0.20, 0.20, 0.21);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.0);
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, BEZEL_OUTER - 0.8, 0, 7);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    artwork::ring(cr, centre, FACE_RADIUS, FACE_RADIUS + 1.2, Rgb{30, 30, 32});
}

void draw_scale(cairo_t* cr, Point pivot) {
    for (const ScaleMark& m : SCALE_MARKS) {
        const double direction = artwork::angle_to(pivot, pixel_centre(m.x, m.y));
        if (m.mark == Mark::long_mark) {
            artwork::tick(cr, pivot, direction, LONG_MARK_INNER, MARK_OUTER, 2.2, WHITE);
        } else {
            artwork::tick(cr, pivot, direction, SHORT_MARK_INNER, MARK_OUTER, 1.4, WHITE);
        }
        if (m.numeral != nullptr) {
            artwork::text_centred(cr, m.numeral, artwork::polar(pivot, m.numeral_radius, direction),
                                  NUMERALS, WHITE);
        }
    }
}

void draw_dial(cairo_t* cr, int, int) {
    const Point pivot = pixel_centre(PIVOT_X, PIVOT_Y);
    draw_bezel(cr, pivot);
    artwork::fill_circle(cr, pivot, FACE_RADIUS, FACE);
    draw_scale(cr, pivot);

    artwork::text_centred(cr, "UP", Point{51, 58}, DIRECTION, WHITE);
    artwork::text_centred(cr, "DOWN", Point{58, 87}, DIRECTION, WHITE);
    artwork::text_centred(cr, "VERTICAL", Point{72.5, 45}, LEGEND, WHITE);
    artwork::text_centred(cr, "SPEED", Point{72.5, 53}, LEGEND, WHITE);
    artwork::text_centred(cr, "1000 FT", Point{72.5, 95}, LEGEND, WHITE);
    artwork::text_centred(cr, "PER MIN", Point{72.5, 103}, LEGEND, WHITE);

    // The flag icon covers the inside of the window exactly; the frame hugs it.
    artwork::fill_pixels(cr, WINDOW_X, WINDOW_Y, FLAG_WIDTH, FLAG_HEIGHT, artwork::BLACK);
    artwork::frame_pixels(cr, WINDOW_X, WINDOW_Y, FLAG_WIDTH, FLAG_HEIGHT, 1, WHITE);
}

// Pivot pixel of the needle bitmap, which the host places on the dial's pivot.
constexpr int NEEDLE_PIVOT = 6;

void draw_needle(cairo_t* cr, int width, int) {
    const Point pivot = pixel_centre(NEEDLE_PIVOT, NEEDLE_PIVOT);
    // A straight shaft three pixels wide, pointed over its last few pixels.
    artwork::needle(cr, pivot, 0.0,
                    artwork::NeedleShape{.length = width - pivot.x - 0.3,
                                         .tail = 0.0,
                                         .width_at_pivot = 3.0,
                                         .width_at_tip = 0.8,
                                         .point_length = 9.0},
                    WHITE);
    artwork::fill_circle(cr, pivot, 5.5, HUB_GREY);
    artwork::ring(cr, pivot, 4.0, 5.5, Rgb{96, 96, 96});
    artwork::fill_circle(cr, pivot, 1.6, Rgb{80, 80, 80});  // the pivot screw
}

void draw_no_flag(cairo_t* cr, int width, int height) {
    artwork::fill_pixels(cr, 0, 0, width, height, artwork::BLACK);
}

void draw_flag(cairo_t* cr, int width, int height) {
    artwork::fill_pixels(cr, 0, 0, width, height, FLAG_RED);
}

const std::vector<artwork::BitmapSpec> climb_bitmaps{
    {.id = 4096, .width = 147, .height = 147, .what = "vertical speed dial",
     .draw = draw_dial, .exact_colours = {WHITE, FACE}},
    {.id = 4352, .width = 60, .height = 13, .what = "needle",
     .draw = draw_needle, .exact_colours = {WHITE, HUB_GREY}},
    {.id = 4608, .width = FLAG_WIDTH, .height = FLAG_HEIGHT, .what = "flag window without flag",
     .draw = draw_no_flag, .exact_colours = {}},
    {.id = 4611, .width = FLAG_WIDTH, .height = FLAG_HEIGHT, .what = "power-off flag",
     .draw = draw_flag, .exact_colours = {FLAG_RED}},
};

}  // namespace

int main(int argc, char** argv) { return artwork::run(argc, argv, climb_bitmaps); }
