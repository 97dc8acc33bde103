#pragma once

// Drawing helpers for dial artwork, over Cairo.
//
// Coordinates are Cairo's: pixel (x, y) covers the square from (x, y) to
// (x + 1, y + 1), so a pivot or a scale point given as a pixel lies at
// pixel_centre(x, y). Angles are in degrees, clockwise on screen from 3 o'clock
// (y grows downwards), the way a needle bitmap drawn pointing right is turned.

#include "artwork.h"

#include <cairo.h>

namespace artwork {

struct Point {
    double x;
    double y;
};

constexpr Point pixel_centre(int x, int y) { return Point{x + 0.5, y + 0.5}; }

// The direction from pivot to target: where a needle turned towards target points.
double angle_to(Point pivot, Point target);
// The point radius away from centre in direction degrees.
Point polar(Point centre, double radius, double degrees);

void set_colour(cairo_t* cr, Rgb colour);

// Crisp areas, not antialiased: every pixel of the box gets exactly colour, so
// a colour listed in exact_colours comes out of the palette unchanged.
void fill_pixels(cairo_t* cr, int x, int y, int width, int height, Rgb colour);
void set_pixel(cairo_t* cr, int x, int y, Rgb colour);
// A frame thickness pixels wide around the box (x, y, width, height), outside it.
void frame_pixels(cairo_t* cr, int x, int y, int width, int height, int thickness, Rgb colour);

// Antialiased shapes.
void fill_circle(cairo_t* cr, Point centre, double radius, Rgb colour);
void ring(cairo_t* cr, Point centre, double inner_radius, double outer_radius, Rgb colour);
// The band between two radii, clockwise from from_degrees to to_degrees.
void arc_band(cairo_t* cr, Point centre, double inner_radius, double outer_radius,
              double from_degrees, double to_degrees, Rgb colour);
// A radial mark at degrees from inner_radius to outer_radius, width wide, square ends.
void tick(cairo_t* cr, Point centre, double degrees, double inner_radius, double outer_radius,
          double width, Rgb colour);
// count marks spread evenly clockwise from from_degrees to to_degrees, both ends included.
void ticks(cairo_t* cr, Point centre, double from_degrees, double to_degrees, int count,
           double inner_radius, double outer_radius, double width, Rgb colour);

// A pointer from behind its pivot (tail) out to length, tapering from
// width_at_pivot to width_at_tip (0 for a sharp tip). With a point_length, it
// keeps width_at_pivot up to that far from the tip and narrows only there.
struct NeedleShape {
    double length;
    double tail;
    double width_at_pivot;
    double width_at_tip;
    double point_length = 0.0;
};
void needle(cairo_t* cr, Point pivot, double degrees, const NeedleShape& shape, Rgb colour);

// Adds a rounded rectangle to the current path (for fills, strokes or clips).
void rounded_rect_path(cairo_t* cr, double x, double y, double width, double height, double radius);
void fill_rounded_rect(cairo_t* cr, double x, double y, double width, double height, double radius,
                       Rgb colour);

// A face installed on the build machine, e.g. "DejaVu Sans", "Liberation Sans",
// "DejaVu Serif", "Liberation Mono", at size pixels (the em).
struct Font {
    const char* face;
    double size;
    bool bold = false;
    bool italic = false;
};
// Draws text with the middle of its ink box on centre.
void text_centred(cairo_t* cr, const char* text, Point centre, const Font& font, Rgb colour);
// The ink width and height text would have.
Point text_size(cairo_t* cr, const char* text, const Font& font);

}  // namespace artwork
