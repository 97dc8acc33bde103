// The four 250-pixel dials (turbine temperature, fuel flow, torque, engine
// speed) and the fuel flow dial's cover. Their needle turns about ARC_DIAL_PIVOT
// and its tip reaches about 78 pixels out, onto the scale marks.

#include "engine_bitmaps.h"

#include <numbers>

#include <cstdio>

namespace engine_art {
namespace {

// The DialScale constants further down copy this point, so it has to stay above them: objects at
// namespace scope in one file are initialised in the order they are defined.
const Point PIVOT = artwork::pixel_centre(ARC_DIAL_PIVOT.x, ARC_DIAL_PIVOT.y);

// Distances from the pivot in pixels. Bands fill 78.5 to 85, just beyond the needle's tip, and
// ticks start further in, at 71 or 75, so they cross a band and show on its inner side. Numerals
// stop at 66, one pixel short of the heavy limit marks, which start at LONG_MARK_INNER - 4 = 67.
constexpr double BEZEL_OUTER = 120.0;
constexpr double FACE_RADIUS = 112.0;
constexpr double MARK_OUTER = 85.0;
constexpr double LONG_MARK_INNER = 71.0;
constexpr double SHORT_MARK_INNER = 75.0;
constexpr double BAND_INNER = 78.5;
constexpr double NUMERAL_EDGE = 66.0;  // numerals keep inside this

const Font NUMERALS{.face = "DejaVu Sans", .size = 15.0, .bold = true};
const Font LEGEND{.face = "DejaVu Sans", .size = 14.0, .bold = true};
const Font SMALL_LEGEND{.face = "DejaVu Sans Condensed", .size = 10.0, .bold = true};
const Font BAND_LETTER{.face = "DejaVu Sans", .size = 9.0, .bold = true};

void dial_base(cairo_t* cr) { bezel_and_face(cr, PIVOT, BEZEL_OUTER, FACE_RADIUS); }

// Long marks with numerals every `numbered` step, short marks every `step`.
void ticks_and_numerals(cairo_t* cr, const DialScale& scale, double first, double last,
                        double step, double numbered, double numeral_divisor) {
    // The arc follows the whole scale table, whatever first and last are. Centred on 84.2 and 1.6
    // wide, it ends at 85, flush with the ticks.
    scale_arc(cr, scale, MARK_OUTER - 0.8, 1.6, WHITE);
    // Adding a half before the cut to int keeps the last tick when the division lands just under a
    // whole number. For ITT, 120 / 10 gives 12 steps and so 13 ticks.
    const int steps = int((last - first) / step + 0.5);
    for (int i = 0; i <= steps; ++i) {
        const double value = first + i * step;
        const double in_numbered = value / numbered;
        // A tick is long when value / numbered is whole. With 20, the value 30 gives 1.5, which
        // rounds to 2 and differs, so it is short; 40 gives exactly 2 and is long. The cut to int
        // rounds properly only for values from zero up.
        const bool long_mark = in_numbered == double(int(in_numbered + 0.5));
        if (long_mark) {
            mark(cr, scale, value, LONG_MARK_INNER, MARK_OUTER, 2.6, WHITE);
        } else {
            mark(cr, scale, value, SHORT_MARK_INNER, MARK_OUTER, 1.8, WHITE);
        }
    }
    // The small allowance keeps the last numeral if repeated adding overshoots last by a rounding
    // error.
    for (double value = first; value <= last + 1e-9; value += numbered) {
        char text[8];
        // The divisor turns scale units into the printed figure: ITT's 120 over 10 prints 12. The
        // buffer holds seven characters and the terminating null.
        std::snprintf(text, sizeof text, "%d", int(value / numeral_divisor + 0.5));
        numeral_inside(cr, scale, value, NUMERAL_EDGE, text, NUMERALS, WHITE);
    }
}

// ---- Interstage turbine temperature: 0 to 12 hundred, a unit a tick ----

const DialScale ITT{PIVOT, ITT_SCALE_POINTS};

void draw_itt(cairo_t* cr, int, int) {
    dial_base(cr);
    // Bands go down before the ticks and limit marks, which would otherwise be painted over.
    band(cr, ITT, 30, 72, BAND_INNER, MARK_OUTER, GREEN);
    band(cr, ITT, 72, 77, BAND_INNER, MARK_OUTER, YELLOW);
    // Four stripes share three units, 0.75 each: red from 77 to 77.75, then white, red and white
    // up to 80.
    striped_band(cr, ITT, 77, 80, BAND_INNER, MARK_OUTER, 4, RED, WHITE);
    ticks_and_numerals(cr, ITT, 0, 120, 10, 20, 10);
    // Limit marks run from 67 to 88, past the ordinary ticks at both ends, so they stand out from
    // them.
    mark(cr, ITT, 72, LONG_MARK_INNER - 4, MARK_OUTER + 3, 3.0, RED);
    mark(cr, ITT, 90, LONG_MARK_INNER - 4, MARK_OUTER + 3, 3.0, RED);
    mark(cr, ITT, 95, LONG_MARK_INNER - 4, MARK_OUTER + 3, 3.0, RED);
    numeral_inside(cr, ITT, 68.5, LONG_MARK_INNER - 2, "H", BAND_LETTER, WHITE);
    // 92.5 is midway between the red marks at 90 and 95, so the letter sits between them.
    numeral_inside(cr, ITT, 92.5, LONG_MARK_INNER - 2, "S", BAND_LETTER, WHITE);
    artwork::text_centred(cr, "ITT", Point{124, 96}, LEGEND, WHITE);
    artwork::text_centred(cr, "x100", Point{124, 111}, SMALL_LEGEND, WHITE);
    readout_window(cr);
}

// ---- Torque: 0 to 100 percent, ticks every 10, a last mark at 105 ----

const DialScale TRQ{PIVOT, TRQ_SCALE_POINTS};

void draw_torque(cairo_t* cr, int, int) {
    dial_base(cr);
    band(cr, TRQ, 0, 105, BAND_INNER, MARK_OUTER, GREEN);
    ticks_and_numerals(cr, TRQ, 0, 100, 10, 20, 1);
    // The tick loop ends at 100, so this tick is added by hand and gets no numeral.
    mark(cr, TRQ, 110, SHORT_MARK_INNER, MARK_OUTER, 1.8, WHITE);
    mark(cr, TRQ, 100, LONG_MARK_INNER - 4, MARK_OUTER + 3, 3.0, RED);
    // Red and white in turn along the mark.
    for (int i = 0; i < 5; ++i) {
        // Five pieces of 4.4 pixels follow each other from 67 to 89, the first red from 67 to 71.4
        // and the last red from 84.6 to 89.
        const double inner = LONG_MARK_INNER - 4 + i * 4.4;
        mark(cr, TRQ, 105, inner, inner + 4.4, 3.6, i % 2 == 0 ? RED : WHITE);
    }
    artwork::text_centred(cr, "TORQUE", Point{124, 97}, SMALL_LEGEND, WHITE);
    artwork::text_centred(cr, "%", Point{124, 157}, LEGEND, WHITE);
    readout_window(cr);
}

// ---- Engine speed: 0 to 100 percent and on to the scale's end at 120, ticks every 10 ----

const DialScale RPM{PIVOT, RPM_SCALE_POINTS};

void draw_engine_speed(cairo_t* cr, int, int) {
    dial_base(cr);
    band(cr, RPM, 60, 97, BAND_INNER, MARK_OUTER, GREEN);
    ticks_and_numerals(cr, RPM, 0, 100, 10, 20, 1);
    // Ticks past 100 are drawn apart from the loop above, which would also have numbered 120.
    for (double value : {110.0, 120.0}) {
        mark(cr, RPM, value, SHORT_MARK_INNER, MARK_OUTER, 1.8, WHITE);
    }
    mark(cr, RPM, 97, LONG_MARK_INNER - 4, MARK_OUTER + 3, 3.0, RED);
    mark(cr, RPM, 107, LONG_MARK_INNER - 4, MARK_OUTER + 3, 3.0, RED);
    artwork::text_centred(cr, "NH-NL", Point{124, 97}, SMALL_LEGEND, WHITE);
    artwork::text_centred(cr, "%", Point{124, 157}, LEGEND, WHITE);
    readout_window(cr);
}

// ---- Fuel flow: 0 to 10 hundred kilograms per hour, a unit a tick ----

const DialScale FF{PIVOT, FF_SCALE_POINTS};

// The KG/H x100 box, with its rounded top, over the needle's hub. Its edges
// stay a pixel inside the icon's box, FF_COVER_BOX.
constexpr double BOX_LEFT = 105.0;
// The box is 41 by 63 pixels. The extra pixel that ff_box_outline adds on each side makes it 43 by
// 65, the size of bitmap 4880, so a change here must keep those in step.
constexpr double BOX_TOP = 111.0;
constexpr double BOX_RIGHT = 146.0;
constexpr double BOX_BOTTOM = 174.0;
constexpr double BOX_CORNER = 11.0;

// Adds a closed shape to the current path without clearing it; the caller decides where a path
// starts. cairo_arc draws a line from the current point to its own start, which supplies the top
// edge between the two corners.
void box_path(cairo_t* cr, double left, double top, double right, double bottom, double corner) {
    cairo_move_to(cr, left, bottom);
    cairo_line_to(cr, left, top + corner);
    constexpr double pi = std::numbers::pi;
    cairo_arc(cr, left + corner, top + corner, corner, pi, 1.5 * pi);
    cairo_arc(cr, right - corner, top + corner, corner, 1.5 * pi, 2 * pi);
    cairo_line_to(cr, right, bottom);
    cairo_close_path(cr);
}

// Runs for both the dial and the icon, which is what keeps their pixels alike. The stroke
// straddles the path and reaches 0.6 pixels outside it, within the one-pixel margin of
// ff_box_outline.
void paint_ff_box(cairo_t* cr) {
    cairo_new_path(cr);
    box_path(cr, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_CORNER);
    artwork::set_colour(cr, COVER);
    // The path is kept here because the stroke below uses it again.
    cairo_fill_preserve(cr);
    artwork::set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    artwork::text_centred(cr, "KG/H", Point{125.5, 151}, SMALL_LEGEND, WHITE);
    artwork::text_centred(cr, "x100", Point{125.5, 164}, SMALL_LEGEND, WHITE);
}

// Radius and edges grow by the same pixel, so the corners keep their centres: 104 + 12 is 116, as
// 105 + 11 is.
void ff_box_outline(cairo_t* cr) {
    box_path(cr, BOX_LEFT - 1.0, BOX_TOP - 1.0, BOX_RIGHT + 1.0, BOX_BOTTOM + 1.0,
             BOX_CORNER + 1.0);
}

void draw_fuel_flow(cairo_t* cr, int, int) {
    dial_base(cr);
    ticks_and_numerals(cr, FF, 0, 10, 1, 2, 1);
    artwork::text_centred(cr, "FF", Point{124, 94}, LEGEND, WHITE);
    // The box comes after the face and scale, as it must cover what lies beneath it just as the
    // icon does.
    paint_ff_box(cr);
    readout_window(cr);
}

void draw_fuel_flow_cover(cairo_t* cr, int, int) { draw_cover_icon(cr, FF_COVER); }

}  // namespace

// A const object at namespace scope is private to its file by default; the extern declaration in
// the header is what makes this one visible elsewhere. The two functions it points to can stay in
// the unnamed namespace.
const Cover FF_COVER{.x = FF_COVER_BOX.x, .y = FF_COVER_BOX.y,
                     .width = FF_COVER_BOX.width, .height = FF_COVER_BOX.height,
                     .paint = paint_ff_box, .outline = ff_box_outline};

std::vector<artwork::BitmapSpec> arc_dial_bitmaps() {
    const std::vector<Rgb> dial_colours{FACE, COVER, WHITE, GREEN, YELLOW, RED, OUTLINE};
    // The dial lists the cover's blended edge shades as well, so that dial and icon keep the same
    // colours. Colours found in both lists may appear twice.
    std::vector<Rgb> ff_colours = dial_colours;
    for (Rgb c : cover_colours(FF_COVER)) ff_colours.push_back(c);
    return {
        {.id = 4352, .width = 250, .height = 250, .what = "turbine temperature dial",
         .draw = draw_itt, .exact_colours = dial_colours},
        {.id = 4608, .width = 250, .height = 250, .what = "torque dial",
         .draw = draw_torque, .exact_colours = dial_colours},
        {.id = 4864, .width = 250, .height = 250, .what = "fuel flow dial",
         .draw = draw_fuel_flow, .exact_colours = ff_colours},
        {.id = 4880, .width = 43, .height = 65, .what = "fuel flow cover: the KG/H x100 box",
         .draw = draw_fuel_flow_cover, .exact_colours = cover_colours(FF_COVER)},
        {.id = 5120, .width = 250, .height = 250, .what = "engine speed dial",
         .draw = draw_engine_speed, .exact_colours = dial_colours},
    };
}

}  // namespace engine_art
