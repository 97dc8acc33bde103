// The fuel temperature dial: an arc without numbers from -25 degrees Celsius on
// the left over 15 at the top to 55 on the right, about FT_DIAL_PIVOT.

#include "engine_bitmaps.h"

namespace engine_art {
namespace {

const DialScale FT{artwork::pixel_centre(FT_DIAL_PIVOT.x, FT_DIAL_PIVOT.y), FT_SCALE_POINTS};
const Point CENTRE{94.5, 112.5};
constexpr double BEZEL_OUTER = 93.0;
constexpr double FACE_RADIUS = 86.0;

// The needle reaches about 73 pixels out, the scale points lie 67 out.
constexpr double MARK_OUTER = 76.0;
constexpr double LONG_MARK_INNER = 60.0;
constexpr double SHORT_MARK_INNER = 65.0;
constexpr double BAND_INNER = 68.0;

const Font LEGEND{.face = "DejaVu Sans", .size = 14.0, .bold = true};

// Degrees Celsius as the value the needle gets.
double dial_value(double celsius) { return (celsius + 25.0) * 1.25; }

void draw_fuel_temperature(cairo_t* cr, int, int) {
    bezel_and_face(cr, CENTRE, BEZEL_OUTER, FACE_RADIUS);
    band(cr, FT, dial_value(-25), dial_value(-20), BAND_INNER, MARK_OUTER, RED);
    band(cr, FT, dial_value(-20), dial_value(-10), BAND_INNER, MARK_OUTER, YELLOW);
    band(cr, FT, dial_value(-10), dial_value(40), BAND_INNER, MARK_OUTER, GREEN);
    band(cr, FT, dial_value(40), dial_value(50), BAND_INNER, MARK_OUTER, YELLOW);
    band(cr, FT, dial_value(50), dial_value(55), BAND_INNER, MARK_OUTER, RED);
    for (double celsius = -25.0; celsius <= 55.0; celsius += 10.0) {
        const bool long_mark = celsius == -25.0 || celsius == 15.0 || celsius == 55.0;
        mark(cr, FT, dial_value(celsius), long_mark ? LONG_MARK_INNER : SHORT_MARK_INNER,
             MARK_OUTER, long_mark ? 2.6 : 1.8, WHITE);
    }
    artwork::text_centred(cr, "FUEL", Point{94.5, 170}, LEGEND, WHITE);
    artwork::text_centred(cr, "\u00B0C", Point{94.5, 187}, LEGEND, WHITE);
    artwork::fill_circle(cr, FT.pivot, 3.5, WHITE);
}

}  // namespace

std::vector<artwork::BitmapSpec> fuel_temperature_bitmaps() {
    return {
        {.id = 5632, .width = 200, .height = 225, .what = "fuel temperature dial",
         .draw = draw_fuel_temperature,
         .exact_colours = {FACE, COVER, WHITE, GREEN, YELLOW, RED}},
    };
}

}  // namespace engine_art
