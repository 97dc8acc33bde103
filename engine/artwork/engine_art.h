#pragma once

// What the engine dials have in common: their colours, the scale geometry that
// puts every mark where its needle points, and the covers that the module draws
// over the needle hubs as icons of their own.

#include "artwork.h"
#include "draw.h"
#include "engine_geometry.h"

#include <cairo.h>

#include <span>
#include <vector>

namespace engine_art {

using artwork::Font;
using artwork::Point;
using artwork::Rgb;

constexpr Rgb FACE{10, 10, 10};   // dial faces: off pure black, which means "not drawn"
constexpr Rgb COVER{15, 15, 15};  // covers and the readout window
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb GREEN{20, 190, 70};
constexpr Rgb YELLOW{250, 200, 20};
constexpr Rgb RED{230, 35, 35};
constexpr Rgb OUTLINE{150, 150, 150};
constexpr Rgb HUB{52, 52, 56};
constexpr Rgb HUB_RIM{110, 110, 116};

// A needle's scale as the dial sees it: the pivot and the scale points. A value
// between two points lies between their directions, in proportion; a value
// beyond the ends lies at the nearer end.
struct DialScale {
    Point pivot;
    std::span<const ScalePoint> points;

    // Clockwise degrees from 3 o'clock, rising along the table.
    double angle_of(double value) const;
};

// Radial marks, bands and numerals at scale values.
void mark(cairo_t* cr, const DialScale& scale, double value, double inner, double outer,
          double width, Rgb colour);
void band(cairo_t* cr, const DialScale& scale, double from, double to, double inner,
          double outer, Rgb colour);
// Alternating colour_a and colour_b stripes, count of them, from `from` to `to`.
void striped_band(cairo_t* cr, const DialScale& scale, double from, double to, double inner,
                  double outer, int count, Rgb colour_a, Rgb colour_b);
// The arc line from the first to the last scale value.
void scale_arc(cairo_t* cr, const DialScale& scale, double radius, double width, Rgb colour);
// A numeral by its mark, its ink box touching the circle of edge_radius from
// inside the scale (numeral_inside) or from outside it (numeral_outside), so
// that wide numerals keep clear of the marks too.
void numeral_inside(cairo_t* cr, const DialScale& scale, double value, double edge_radius,
                    const char* text, const Font& font, Rgb colour);
void numeral_outside(cairo_t* cr, const DialScale& scale, double value, double edge_radius,
                     const char* text, const Font& font, Rgb colour);

// A round bezel of brushed metal around a flat face.
void bezel_and_face(cairo_t* cr, Point centre, double outer, double face_radius);

// The window the readout string is drawn into, outlined, at (84, 179) 80 x 27.
void readout_window(cairo_t* cr);

// A cover: part of a dial that the module also ships as an icon drawn over the
// needles. The icon repaints that part of the dial exactly, so the needles seem
// to pass behind it.
struct Cover {
    int x;  // the icon's place and size on the dial
    int y;
    int width;
    int height;
    // Draws the covered part in dial coordinates, over the plain face.
    void (*paint)(cairo_t* cr);
    // Adds to the path the area the icon covers, in dial coordinates, a little
    // wider than what paint draws so that it holds every antialiased edge.
    void (*outline)(cairo_t* cr);
};

// The icon: the covered part over the face inside the outline, black outside.
void draw_cover_icon(cairo_t* cr, const Cover& cover);
// Every colour the icon holds but black. Listed as exact colours of both the
// dial and the icon, they come out of both palettes unchanged.
std::vector<Rgb> cover_colours(const Cover& cover);

}  // namespace engine_art
