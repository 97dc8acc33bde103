// The needles, drawn pointing right from their pivot pixel, which the host
// places on the dial's pivot.

#include "engine_bitmaps.h"

namespace engine_art {
namespace {

// The dark round hub over a needle's pivot, with its rim and screw.
void hub(cairo_t* cr, Point pivot, double rim_radius, double hub_radius, double screw_radius) {
    artwork::fill_circle(cr, pivot, rim_radius, HUB_RIM);
    artwork::fill_circle(cr, pivot, hub_radius, HUB);
    artwork::fill_circle(cr, pivot, screw_radius, HUB_RIM);
}

// 85 x 12, pivot ARC_NEEDLE_PIVOT: a white shaft with a dark round hub.
void draw_dial_needle(cairo_t* cr, int width, int) {
    const Point pivot = artwork::pixel_centre(ARC_NEEDLE_PIVOT.x, ARC_NEEDLE_PIVOT.y);
    artwork::needle(cr, pivot, 0.0,
                    artwork::NeedleShape{.length = width - pivot.x - 0.3,
                                         .tail = 0.0,
                                         .width_at_pivot = 3.4,
                                         .width_at_tip = 0.8,
                                         .point_length = 10.0},
                    WHITE);
    hub(cr, pivot, 5.4, 4.2, 1.3);
}

// 61 x 15, pivot OIL_NEEDLE_PIVOT: tapered from its wide left end, which the oil
// dial's centre band hides.
void draw_oil_needle(cairo_t* cr, int width, int) {
    const Point pivot = artwork::pixel_centre(OIL_NEEDLE_PIVOT.x, OIL_NEEDLE_PIVOT.y);
    artwork::needle(cr, pivot, 0.0,
                    artwork::NeedleShape{.length = width - pivot.x - 0.3,
                                         .tail = 1.2,
                                         .width_at_pivot = 11.0,
                                         .width_at_tip = 1.0},
                    WHITE);
}

// 79 x 11, pivot FT_NEEDLE_PIVOT: a white shaft with a dark round hub.
void draw_fuel_temperature_needle(cairo_t* cr, int width, int) {
    const Point pivot = artwork::pixel_centre(FT_NEEDLE_PIVOT.x, FT_NEEDLE_PIVOT.y);
    artwork::needle(cr, pivot, 0.0,
                    artwork::NeedleShape{.length = width - pivot.x - 0.3,
                                         .tail = 0.0,
                                         .width_at_pivot = 3.2,
                                         .width_at_tip = 0.8,
                                         .point_length = 9.0},
                    WHITE);
    hub(cr, pivot, 5.0, 3.8, 1.2);
}

}  // namespace

std::vector<artwork::BitmapSpec> needle_bitmaps() {
    return {
        {.id = 4096, .width = 85, .height = 12, .what = "needle of the 250-pixel dials",
         .draw = draw_dial_needle, .exact_colours = {WHITE, HUB, HUB_RIM}},
        {.id = 5408, .width = 61, .height = 15, .what = "oil needle",
         .draw = draw_oil_needle, .exact_colours = {WHITE}},
        {.id = 5664, .width = 79, .height = 11, .what = "fuel temperature needle",
         .draw = draw_fuel_temperature_needle, .exact_colours = {WHITE, HUB, HUB_RIM}},
    };
}

}  // namespace engine_art
