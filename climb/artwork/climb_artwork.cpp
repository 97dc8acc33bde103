// The vertical speed indicator's bitmaps: dial, needle and the two pictures of
// the power-off flag.

#include "artwork.h"
#include "climb_geometry.h"
#include "draw.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace {

using artwork::Font;
using artwork::Point;
using artwork::Rgb;
using artwork::pixel_centre;

constexpr Rgb WHITE{255, 255, 255};
// The bezel's lip starts at this same radius, so the face disc and the lip meet without a gap.
constexpr Rgb FACE{12, 12, 12};  // matt black, kept off pure black, which marks "not drawn"
constexpr Rgb HUB_GREY{128, 128, 128};
constexpr Rgb FLAG_RED{189, 45, 45};

// Radii from the pivot, in pixels. The scale points lie about 61 out; the
// needle's tip reaches 53.
constexpr double BEZEL_OUTER = 72.3;
// The lip runs from here to 67.2, over the metal. Changing this radius moves both the edge of the
// face disc and the inner edge of the bezel.
constexpr double FACE_RADIUS = 66.0;
constexpr double MARK_OUTER = 61.0;
// Long marks are 61 - 50 = 11 pixels long and short ones 61 - 54.5 = 6.5. The needle's tip at
// about 53 therefore overlaps the inner end of a long mark by some 3 pixels but stops just short
// of a short mark.
constexpr double LONG_MARK_INNER = 50.0;
constexpr double SHORT_MARK_INNER = 54.5;
constexpr double NUMERAL_RADIUS = 41.0;
// The points for 6000 and -6000 lie almost level with the pivot, so a numeral at 44.5 has its
// middle about 44 pixels to the right, near x = 116. The flag window's last column is 93 + 18 - 1
// = 110, and at the usual 41 the digit would crowd it.
constexpr double END_NUMERAL_RADIUS = 44.5;  // right of the flag window

// One mark per point of the needle's scale (CLIMB_SCALE_POINTS, in the same
// order): the needle points at the point for its value, so each mark lies on the
// line from the pivot through it.
enum class Mark { short_mark, long_mark };
// How one scale point is drawn. The place comes from the entry of CLIMB_SCALE_POINTS with the same
// index; value serves only to check at compile time that the two tables still match.
struct ScaleMark {
    int value;  // feet per minute, the scale point's
    Mark mark;
    const char* numeral;    // nullptr: none
    double numeral_radius;  // from the pivot to the numeral's middle
};

// Numerals give thousands of feet per minute without a sign, so 500 and -500 both read ".5"; the
// UP and DOWN legends tell the halves apart. The marks at 1000 and -1000 are long but carry no
// numeral. A point added to the geometry table needs an entry at the same place here, or the build
// stops.
constexpr ScaleMark SCALE_MARKS[] = {
    {.value = -6000, .mark = Mark::long_mark, .numeral = "6", .numeral_radius = END_NUMERAL_RADIUS},
    {.value = -5000, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -4000, .mark = Mark::long_mark, .numeral = "4", .numeral_radius = NUMERAL_RADIUS},
    {.value = -3500, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -3000, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -2500, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -2000, .mark = Mark::long_mark, .numeral = "2", .numeral_radius = NUMERAL_RADIUS},
    {.value = -1500, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -1000, .mark = Mark::long_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -700, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -500, .mark = Mark::long_mark, .numeral = ".5", .numeral_radius = NUMERAL_RADIUS},
    {.value = -300, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = -100, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 0, .mark = Mark::long_mark, .numeral = "0", .numeral_radius = NUMERAL_RADIUS},
    {.value = 100, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 300, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 500, .mark = Mark::long_mark, .numeral = ".5", .numeral_radius = NUMERAL_RADIUS},
    {.value = 700, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 1000, .mark = Mark::long_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 1500, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 2000, .mark = Mark::long_mark, .numeral = "2", .numeral_radius = NUMERAL_RADIUS},
    {.value = 2500, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 3000, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 3500, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 4000, .mark = Mark::long_mark, .numeral = "4", .numeral_radius = NUMERAL_RADIUS},
    {.value = 5000, .mark = Mark::short_mark, .numeral = nullptr, .numeral_radius = 0},
    {.value = 6000, .mark = Mark::long_mark, .numeral = "6", .numeral_radius = END_NUMERAL_RADIUS},
};

const Font NUMERALS{.face = "DejaVu Sans", .size = 11.5, .bold = true};
const Font LEGEND{.face = "DejaVu Sans Condensed", .size = 6.2, .bold = true};
const Font DIRECTION{.face = "DejaVu Sans", .size = 7.5, .bold = true};

// Paints the metal first, then the rim and the lip on top of it. The caller paints the face disc
// afterwards, which covers everything inside FACE_RADIUS.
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
    // The context holds its own reference to the pattern once it is the source, so this gives up
    // only the reference from its creation.
    cairo_pattern_destroy(metal);
    // The fill rule belongs to the context and would carry over into every later fill, so cairo's
    // default is put back.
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
    // The line is 1 pixel wide and centred on 72.3 - 0.8 = 71.5, so it covers 71 to 72 and stays
    // within the metal. 7 radians is more than a full turn of about 6.28, so the stroke closes on
    // itself.
    cairo_arc(cr, centre.x, centre.y, BEZEL_OUTER - 0.8, 0, 7);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    artwork::ring(cr, centre, FACE_RADIUS, FACE_RADIUS + 1.2, Rgb{30, 30, 32});
}

// Runs at compile time. The sizes are compared first, so the loop can index both tables with one
// counter. Only the values are compared: the choice of mark length and numeral is not checked.
constexpr bool marks_follow_the_scale() {
    if (std::size(SCALE_MARKS) != std::size(CLIMB_SCALE_POINTS)) return false;
    for (std::size_t i = 0; i < std::size(SCALE_MARKS); ++i) {
        if (SCALE_MARKS[i].value != CLIMB_SCALE_POINTS[i].value) return false;
    }
    return true;
}
static_assert(marks_follow_the_scale(), "one mark per scale point, in the scale's order");

// Draws each mark along the ray from the pivot through its scale point. Only the direction of the
// point is used, not its distance, so the marks end on a clean circle although the whole-pixel
// points do not lie exactly on one.
void draw_scale(cairo_t* cr, Point pivot) {
    for (std::size_t i = 0; i < std::size(SCALE_MARKS); ++i) {
        const ScaleMark& m = SCALE_MARKS[i];
        const ScalePoint& p = CLIMB_SCALE_POINTS[i];
        // Pivot and point are both taken at their pixel centres, so the direction is the one
        // between the two pixels of the needle's scale. For zero that is from (72, 72) to (11,
        // 71), a hair above straight left.
        const double direction = artwork::angle_to(pivot, pixel_centre(p.x, p.y));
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

// Draws from back to front: bezel, face, scale, legends and last the flag window, which so stays
// clear of anything painted before it. The size arguments are unused because all places come from
// the geometry constants or are fixed here.
void draw_dial(cairo_t* cr, int, int) {
    const Point pivot = pixel_centre(DIAL_PIVOT.x, DIAL_PIVOT.y);
    draw_bezel(cr, pivot);
    artwork::fill_circle(cr, pivot, FACE_RADIUS, FACE);
    draw_scale(cr, pivot);

    // UP stands above the pivot's row and DOWN below it, since climb turns the needle over the top
    // and descent under the bottom.
    artwork::text_centred(cr, "UP", Point{51, 58}, DIRECTION, WHITE);
    artwork::text_centred(cr, "DOWN", Point{58, 87}, DIRECTION, WHITE);
    artwork::text_centred(cr, "VERTICAL", Point{72.5, 45}, LEGEND, WHITE);
    artwork::text_centred(cr, "SPEED", Point{72.5, 53}, LEGEND, WHITE);
    artwork::text_centred(cr, "1000 FT", Point{72.5, 95}, LEGEND, WHITE);
    artwork::text_centred(cr, "PER MIN", Point{72.5, 103}, LEGEND, WHITE);

    // The flag icon covers the inside of the window exactly; the frame hugs it.
    artwork::fill_pixels(cr, FLAG_WINDOW.x, FLAG_WINDOW.y, FLAG_WIDTH, FLAG_HEIGHT, artwork::BLACK);
    artwork::frame_pixels(cr, FLAG_WINDOW.x, FLAG_WINDOW.y, FLAG_WIDTH, FLAG_HEIGHT, 1, WHITE);
}

// The needle bitmap's pivot pixel is the one the host places on the dial's pivot.
void draw_needle(cairo_t* cr, int width, int) {
    const Point pivot = pixel_centre(NEEDLE_PIVOT.x, NEEDLE_PIVOT.y);
    // A straight shaft three pixels wide, pointed over its last few pixels.
    artwork::needle(cr, pivot, 0.0,
                    artwork::NeedleShape{.length = width - pivot.x - 0.3,
                                         .tail = 0.0,
                                         .width_at_pivot = 3.0,
                                         .width_at_tip = 0.8,
                                         .point_length = 9.0},
                    WHITE);
    // The hub goes on after the shaft and hides its blunt start, as the shaft has no tail. Radius
    // 5.5 fits the 13 rows around pivot row 6.
    artwork::fill_circle(cr, pivot, 5.5, HUB_GREY);
    // Darkens the hub's outer 1.5 pixels, so HUB_GREY stays visible only between the screw at 1.6
    // and this ring at 4.0.
    artwork::ring(cr, pivot, 4.0, 5.5, Rgb{96, 96, 96});
    artwork::fill_circle(cr, pivot, 1.6, Rgb{80, 80, 80});  // the pivot screw
}

// Same colour and size as the window painted on the dial, so showing this picture looks like the
// empty window.
void draw_no_flag(cairo_t* cr, int width, int height) {
    artwork::fill_pixels(cr, 0, 0, width, height, artwork::BLACK);
}

// Red reaches every edge of the bitmap, so the flag fills the window and leaves only the dial's
// white frame around it.
void draw_flag(cairo_t* cr, int width, int height) {
    artwork::fill_pixels(cr, 0, 0, width, height, FLAG_RED);
}

// The ids tie these pictures to the gauge's records: 4096, 4352 and 4608 are the resource ids
// there, and 4611 is the flag icon's second picture. The file test expects exactly these four ids
// with these sizes, so a change here has to be made there too.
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
