// The oil dial and its centre band. Pressure reads on the left half, about
// OIL_PRESSURE_PIVOT; temperature on the right, about OIL_TEMPERATURE_PIVOT. The band down the
// middle, shipped also as icon 5392, hides both needles' pivots.

#include "engine_bitmaps.h"

#include <numbers>

namespace engine_art {
namespace {

const Point CENTRE{151.0, 151.0};
constexpr double BEZEL_OUTER = 150.0;
constexpr double FACE_RADIUS = 141.0;

const DialScale PRESSURE{artwork::pixel_centre(OIL_PRESSURE_PIVOT.x, OIL_PRESSURE_PIVOT.y),
                         OIL_PRESS_SCALE_POINTS};
const DialScale TEMPERATURE{artwork::pixel_centre(OIL_TEMPERATURE_PIVOT.x, OIL_TEMPERATURE_PIVOT.y),
                            OIL_TEMP_SCALE_POINTS};

// The needles reach about 59 pixels out; the scale points lie 65 to 74 out.
constexpr double MARK_OUTER = 75.0;
constexpr double LONG_MARK_INNER = 59.0;
constexpr double SHORT_MARK_INNER = 66.0;
constexpr double BAND_INNER = 69.0;
constexpr double NUMERAL_EDGE = 81.0;  // numerals keep outside this

const Font NUMERALS{.face = "DejaVu Sans", .size = 14.0, .bold = true};
const Font UNIT{.face = "DejaVu Sans", .size = 14.0, .bold = true};
const Font OIL_WORD{.face = "DejaVu Sans", .size = 17.0, .bold = true};

// Pounds per square inch as the raw value the pressure needle gets: linear up
// to 55 PSI, then the two short pieces of the scale.
double raw_pressure(double psi) {
    if (psi <= 55.0) return psi * 15000.0 / 55.0;
    if (psi <= 65.0) return 15000.0 + (psi - 55.0) * 440.0;
    return 19400.0 + (psi - 65.0) * 600.0 / 35.0;
}

void pressure_scale(cairo_t* cr) {
    band(cr, PRESSURE, raw_pressure(55), raw_pressure(65), BAND_INNER, MARK_OUTER, GREEN);
    scale_arc(cr, PRESSURE, MARK_OUTER - 0.8, 1.6, WHITE);
    for (double psi : {10.0, 30.0, 40.0, 50.0}) {
        mark(cr, PRESSURE, raw_pressure(psi), SHORT_MARK_INNER, MARK_OUTER, 1.8, WHITE);
    }
    for (double psi : {0.0, 55.0, 65.0}) {
        mark(cr, PRESSURE, raw_pressure(psi), LONG_MARK_INNER, MARK_OUTER, 2.6, WHITE);
    }
    for (double psi : {20.0, 100.0}) {
        mark(cr, PRESSURE, raw_pressure(psi), LONG_MARK_INNER - 3, MARK_OUTER + 3, 3.2, RED);
    }
    const struct {
        double psi;
        const char* text;
    } numerals[] = {{0, "0"}, {20, "20"}, {55, "55"}, {65, "65"}, {100, "100"}};
    for (const auto& n : numerals) {
        numeral_outside(cr, PRESSURE, raw_pressure(n.psi), NUMERAL_EDGE, n.text, NUMERALS, WHITE);
    }
    artwork::text_centred(cr, "PSI", Point{99, 181}, UNIT, WHITE);
}

void temperature_scale(cairo_t* cr) {
    band(cr, TEMPERATURE, 40, 100, BAND_INNER, MARK_OUTER, GREEN);
    band(cr, TEMPERATURE, 100, 125, BAND_INNER, MARK_OUTER, YELLOW);
    scale_arc(cr, TEMPERATURE, MARK_OUTER - 0.8, 1.6, WHITE);
    for (double value : {10.0, 30.0, 60.0, 80.0}) {
        mark(cr, TEMPERATURE, value, SHORT_MARK_INNER, MARK_OUTER, 1.8, WHITE);
    }
    for (double value : {0.0, 20.0, 40.0, 100.0}) {
        mark(cr, TEMPERATURE, value, LONG_MARK_INNER, MARK_OUTER, 2.6, WHITE);
    }
    mark(cr, TEMPERATURE, 125, LONG_MARK_INNER - 3, MARK_OUTER + 3, 3.2, RED);
    const struct {
        double value;
        const char* text;
    } numerals[] = {{0, "0"}, {20, "20"}, {40, "40"}, {100, "100"}, {125, "125"}};
    for (const auto& n : numerals) {
        numeral_outside(cr, TEMPERATURE, n.value, NUMERAL_EDGE, n.text, NUMERALS, WHITE);
    }
    artwork::text_centred(cr, "\u00B0F", Point{203, 181}, UNIT, WHITE);
}

// The band: 62 pixels wide down the middle, with a disc about the point halfway
// between the pivots. Its edges stay a pixel inside the icon's box,
// OIL_COVER_BOX.
constexpr double BAND_LEFT = 121.0;
constexpr double BAND_RIGHT = 182.0;
constexpr double BAND_TOP = 29.5;
constexpr double BAND_BOTTOM = 273.5;
const Point DISC_CENTRE{151.5, 149.5};
constexpr double DISC_RADIUS = 43.0;

void band_path(cairo_t* cr, double grow) {
    cairo_rectangle(cr, BAND_LEFT - grow, BAND_TOP - grow, BAND_RIGHT - BAND_LEFT + 2 * grow,
                    BAND_BOTTOM - BAND_TOP + 2 * grow);
    cairo_new_sub_path(cr);
    cairo_arc(cr, DISC_CENTRE.x, DISC_CENTRE.y, DISC_RADIUS + grow, 0, 2 * std::numbers::pi);
}

void paint_band(cairo_t* cr) {
    // The outline first, then the fill over its inner half, so that band and disc
    // read as one shape with one edge.
    cairo_new_path(cr);
    band_path(cr, 0.0);
    artwork::set_colour(cr, Rgb{90, 90, 94});
    cairo_set_line_width(cr, 2.0);
    cairo_stroke_preserve(cr);
    artwork::set_colour(cr, COVER);
    cairo_fill(cr);
    artwork::ring(cr, DISC_CENTRE, DISC_RADIUS - 6.0, DISC_RADIUS - 4.8, Rgb{70, 70, 74});
    artwork::text_centred(cr, "OIL", DISC_CENTRE, OIL_WORD, WHITE);
}

void band_outline(cairo_t* cr) { band_path(cr, 1.5); }

void draw_oil_dial(cairo_t* cr, int, int) {
    bezel_and_face(cr, CENTRE, BEZEL_OUTER, FACE_RADIUS);
    pressure_scale(cr);
    temperature_scale(cr);
    paint_band(cr);
}

}  // namespace

const Cover OIL_COVER{.x = OIL_COVER_BOX.x, .y = OIL_COVER_BOX.y,
                      .width = OIL_COVER_BOX.width, .height = OIL_COVER_BOX.height,
                      .paint = paint_band, .outline = band_outline};

namespace {
void draw_oil_cover(cairo_t* cr, int, int) { draw_cover_icon(cr, OIL_COVER); }
}  // namespace

std::vector<artwork::BitmapSpec> oil_bitmaps() {
    std::vector<Rgb> dial_colours{FACE, COVER, WHITE, GREEN, YELLOW, RED};
    for (Rgb c : cover_colours(OIL_COVER)) dial_colours.push_back(c);
    return {
        {.id = 5376, .width = 302, .height = 302, .what = "oil pressure and temperature dial",
         .draw = draw_oil_dial, .exact_colours = dial_colours},
        {.id = 5392, .width = 89, .height = 247, .what = "oil cover: the centre band",
         .draw = draw_oil_cover, .exact_colours = cover_colours(OIL_COVER)},
    };
}

}  // namespace engine_art
