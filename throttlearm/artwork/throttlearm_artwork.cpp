// The autothrottle arm switch's two bitmaps: the switch with its handle down (the
// background, 100) and the handle up (the icon, 200, drawn over 100 while armed).
//
// The host draws an icon's pixels over the background except where they are pure
// black, so the icon alone cannot hide anything of the background: wherever 200
// were pure black, 100's lower handle tip would show through and the switch
// would read as both up and down at once. So 200 first lays a panel black just
// off pure black, COVER, on every pixel that 100 draws on, then draws the
// whole switch with its handle up over it. Drawn over 100, 200 then replaces
// all of 100; alone on the panel, the cover reads as the black around it.

#include "artwork.h"
#include "draw.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace {

using artwork::Point;
using artwork::Rgb;

constexpr Rgb RIM_GREY{96, 96, 96};
constexpr Rgb RIM_HIGHLIGHT{192, 192, 192};
constexpr Rgb CENTRE_DARK{34, 34, 36};
constexpr Rgb BUSHING{18, 18, 20};
constexpr Rgb SHAFT{138, 138, 142};
constexpr Rgb SHAFT_EDGE{178, 178, 182};
constexpr Rgb TIP_LIGHT{226, 226, 226};
constexpr Rgb TIP_SHINE{255, 255, 255};
constexpr Rgb COVER{4, 4, 4};

constexpr int WIDTH = 29;
constexpr int HEIGHT = 26;

// The mounting sits in the middle of the bitmap; the handle's tip lies outside
// it, in the rows below (down) or above (up).
constexpr Point CENTRE{14.5, 13.0};
constexpr double RIM_OUTER = 7.6;
constexpr double RIM_INNER = 4.6;
constexpr double HIGHLIGHT_INNER = 5.8;
constexpr double BUSHING_RADIUS = 2.6;
constexpr double TIP_DISTANCE = 9.2;  // from the centre to the middle of the tip
constexpr double TIP_RADIUS = 2.7;

enum class Handle { down, up };

// Light from the upper left: a bright band on the rim's upper-left quarter and a
// thin one on the lower-right lip where the rim falls into the centre.
void draw_mounting(cairo_t* cr) {
    artwork::ring(cr, CENTRE, RIM_INNER, RIM_OUTER, RIM_GREY);
    artwork::arc_band(cr, CENTRE, HIGHLIGHT_INNER, RIM_OUTER, 195.0, 255.0, RIM_HIGHLIGHT);
    artwork::arc_band(cr, CENTRE, RIM_INNER, RIM_INNER + 0.8, 10.0, 80.0, RIM_HIGHLIGHT);
    artwork::fill_circle(cr, CENTRE, RIM_INNER, CENTRE_DARK);
    artwork::fill_circle(cr, CENTRE, BUSHING_RADIUS, BUSHING);
}

// The lever comes out of the bushing towards the viewer, so from the front it is
// a short shaft widening to a round light tip beyond the mounting.
void draw_handle(cairo_t* cr, Handle handle) {
    const double direction = handle == Handle::down ? 90.0 : 270.0;
    artwork::needle(cr, CENTRE, direction,
                    artwork::NeedleShape{.length = TIP_DISTANCE,
                                         .tail = 0.0,
                                         .width_at_pivot = 2.4,
                                         .width_at_tip = 3.6},
                    SHAFT);
    // A lit edge down the shaft's left side.
    artwork::needle(cr, Point{CENTRE.x - 0.5, CENTRE.y}, direction,
                    artwork::NeedleShape{.length = TIP_DISTANCE,
                                         .tail = 0.0,
                                         .width_at_pivot = 0.6,
                                         .width_at_tip = 0.9},
                    SHAFT_EDGE);
    const Point tip = artwork::polar(CENTRE, TIP_DISTANCE, direction);
    artwork::fill_circle(cr, tip, TIP_RADIUS, SHAFT);
    artwork::fill_circle(cr, tip, TIP_RADIUS - 0.6, TIP_LIGHT);
    artwork::fill_circle(cr, Point{tip.x - 0.9, tip.y - 0.9}, 0.8, TIP_SHINE);
}

void draw_switch(cairo_t* cr, Handle handle) {
    draw_mounting(cr);
    draw_handle(cr, handle);
}

void draw_handle_down(cairo_t* cr, int, int) { draw_switch(cr, Handle::down); }

// Every pixel the handle-down picture draws on, crisply in COVER.
void cover_handle_down(cairo_t* cr, int width, int height) {
    cairo_surface_t* down = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* down_cr = cairo_create(down);
    cairo_set_source_rgb(down_cr, 0, 0, 0);
    cairo_paint(down_cr);
    draw_handle_down(down_cr, width, height);
    cairo_destroy(down_cr);
    cairo_surface_flush(down);

    const unsigned char* data = cairo_image_surface_get_data(down);
    const int stride = cairo_image_surface_get_stride(down);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] & 0xFFFFFF) != 0) artwork::set_pixel(cr, x, y, COVER);
        }
    }
    cairo_surface_destroy(down);
}

void draw_handle_up(cairo_t* cr, int width, int height) {
    cover_handle_down(cr, width, height);
    draw_switch(cr, Handle::up);
}

const std::vector<Rgb> SWITCH_COLOURS{RIM_GREY, RIM_HIGHLIGHT, CENTRE_DARK, BUSHING,
                                      SHAFT,    SHAFT_EDGE,    TIP_LIGHT, TIP_SHINE};

const std::vector<artwork::BitmapSpec> throttlearm_bitmaps{
    {.id = 100, .width = WIDTH, .height = HEIGHT, .what = "switch, handle down",
     .draw = draw_handle_down, .exact_colours = SWITCH_COLOURS},
    {.id = 200, .width = WIDTH, .height = HEIGHT, .what = "handle up, covering the handle down",
     .draw = draw_handle_up, .exact_colours = [] {
         std::vector<Rgb> colours = SWITCH_COLOURS;
         colours.push_back(COVER);
         return colours;
     }()},
};

}  // namespace

int main(int argc, char** argv) { return artwork::run(argc, argv, throttlearm_bitmaps); }
