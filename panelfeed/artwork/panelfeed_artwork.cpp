// The feed lamp's bitmaps: the bezel (100), a dark plate with an unlit lens,
// and the lit lens in each of its three colours (200 green: sending, 203 grey:
// not configured, 206 red: failing), drawn over the bezel where not pure black.

#include "artwork.h"
#include "draw.h"

#include <cairo.h>

#include <vector>

namespace {

using artwork::Point;
using artwork::Rgb;

constexpr int WIDTH = 40;
constexpr int HEIGHT = 24;
constexpr Point LENS{20.0, 12.0};
constexpr double LENS_RADIUS = 7.5;
// The rim reaches two pixels past the lens. Around the centre row 12 it spans 2.5 to 21.5, which
// keeps it inside the 24-pixel-high plate.
constexpr double RIM_RADIUS = 9.5;

constexpr Rgb PLATE{52, 52, 56};
constexpr Rgb PLATE_EDGE{96, 96, 100};
constexpr Rgb RIM{24, 24, 26};
constexpr Rgb LENS_OFF{36, 36, 38};

struct LampColours {
    Rgb body;
    Rgb shine;
};
constexpr LampColours GREEN{{40, 200, 72}, {180, 255, 190}};
constexpr LampColours GREY{{150, 150, 150}, {230, 230, 230}};
constexpr LampColours RED{{220, 40, 36}, {255, 180, 170}};

// Paints back to front, each shape covering the middle of the one before, so the order matters. At
// width 40 the edge runs from 0.5 to 39.5 and the plate from 1.5 to 38.5, leaving a one-pixel
// border.
void draw_bezel(cairo_t* cr, int width, int height) {
    artwork::fill_rounded_rect(cr, 0.5, 0.5, width - 1.0, height - 1.0, 4.0, PLATE_EDGE);
    artwork::fill_rounded_rect(cr, 1.5, 1.5, width - 3.0, height - 3.0, 3.0, PLATE);
    artwork::fill_circle(cr, LENS, RIM_RADIUS, RIM);
    artwork::fill_circle(cr, LENS, LENS_RADIUS, LENS_OFF);
}

// Uses the bezel's own lens centre and radius, so the lit disc covers the unlit one and leaves the
// rim alone. The shine, centred at 17.5, 9.5, stays within the disc.
void draw_lit(cairo_t* cr, const LampColours& c) {
    artwork::fill_circle(cr, LENS, LENS_RADIUS, c.body);
    artwork::fill_circle(cr, Point{LENS.x - 2.5, LENS.y - 2.5}, 2.0, c.shine);
}

void draw_green(cairo_t* cr, int, int) { draw_lit(cr, GREEN); }
void draw_grey(cairo_t* cr, int, int) { draw_lit(cr, GREY); }
void draw_red(cairo_t* cr, int, int) { draw_lit(cr, RED); }

// Lit ids step by three, as the mode panel's dark and lit pictures do (8192, 8195). Colours are
// listed through the constants the drawing uses, so a changed shade stays in step.
const std::vector<artwork::BitmapSpec> panelfeed_bitmaps{
    {.id = 100,
     .width = WIDTH,
     .height = HEIGHT,
     .what = "bezel, lens unlit",
     .draw = draw_bezel,
     .exact_colours = {PLATE, PLATE_EDGE, RIM, LENS_OFF}},
    {.id = 200,
     .width = WIDTH,
     .height = HEIGHT,
     .what = "lens green: sending",
     .draw = draw_green,
     .exact_colours = {GREEN.body, GREEN.shine}},
    {.id = 203,
     .width = WIDTH,
     .height = HEIGHT,
     .what = "lens grey: not configured",
     .draw = draw_grey,
     .exact_colours = {GREY.body, GREY.shine}},
    {.id = 206,
     .width = WIDTH,
     .height = HEIGHT,
     .what = "lens red: failing",
     .draw = draw_red,
     .exact_colours = {RED.body, RED.shine}},
};

}  // namespace

int main(int argc, char** argv) { return artwork::run(argc, argv, panelfeed_bitmaps); }
