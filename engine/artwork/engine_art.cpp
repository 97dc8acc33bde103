/*
 * Turns scale values into directions about a pivot and paints dial parts there. Marks, bands and
 * numerals all get their direction from DialScale::angle_of, so a change to it moves them
 * together. The cover functions paint part of a dial into an icon-sized surface, blacken what lies
 * outside its outline and collect the colours that result. Drawing goes straight onto the caller's
 * cairo context, so later calls cover earlier ones.
 */
#include "engine_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace engine_art {
namespace {

// Gives one angle per scale point, adding full turns so that the angles do not fall back where the
// scale crosses 3 o'clock: directions 170, 350 and 10 become 170, 350 and 370. The points must run
// clockwise with less than a full turn between neighbours, since a step backwards would be read as
// nearly a whole turn forwards.
std::vector<double> unwrapped_angles(const DialScale& scale) {
    std::vector<double> angles;
    for (const ScalePoint& p : scale.points) {
        double a = artwork::angle_to(scale.pivot, artwork::pixel_centre(p.x, p.y));
        if (!angles.empty()) {
            while (a < angles.back() - 1e-9) a += 360.0;
        }
        angles.push_back(a);
    }
    return angles;
}

}  // namespace

// Finds the first pair of points that encloses the value and interpolates between their angles.
// With 0 at 120 degrees and 100 at 220, the value 25 gives 145. The result can exceed 360, and the
// table must hold at least one point.
double DialScale::angle_of(double value) const {
    const std::vector<double> angles = unwrapped_angles(*this);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double a = points[i].value;
        const double b = points[i + 1].value;
        // Neighbours with equal values would make the division below divide by zero.
        if (a == b) continue;
        // The product is zero or negative when the value lies between a and b or on either,
        // whether the table's values rise or fall.
        if ((value - a) * (value - b) <= 0.0) {
            return angles[i] + (value - a) / (b - a) * (angles[i + 1] - angles[i]);
        }
    }
    // No pair matched, so the value is off the scale. Which end is nearer depends on the direction
    // in which the table's values run.
    const bool rising = points.back().value > points.front().value;
    const bool before_first = rising ? value < points.front().value : value > points.front().value;
    return before_first ? angles.front() : angles.back();
}

void mark(cairo_t* cr, const DialScale& scale, double value, double inner, double outer,
          double width, Rgb colour) {
    artwork::tick(cr, scale.pivot, scale.angle_of(value), inner, outer, width, colour);
}

void band(cairo_t* cr, const DialScale& scale, double from, double to, double inner,
          double outer, Rgb colour) {
    double a = scale.angle_of(from);
    double b = scale.angle_of(to);
    // On a table whose values fall clockwise, the larger value has the smaller angle; sorting lets
    // callers give the ends in either order.
    if (b < a) std::swap(a, b);
    artwork::arc_band(cr, scale.pivot, inner, outer, a, b, colour);
}

void striped_band(cairo_t* cr, const DialScale& scale, double from, double to, double inner,
                  double outer, int count, Rgb colour_a, Rgb colour_b) {
    for (int i = 0; i < count; ++i) {
        // Both edges come from the same formula, so one stripe's end is exactly the next one's
        // start and no gap can open. The split is even in scale value, not in angle.
        const double lo = from + (to - from) * i / count;
        const double hi = from + (to - from) * (i + 1) / count;
        band(cr, scale, lo, hi, inner, outer, i % 2 == 0 ? colour_a : colour_b);
    }
}

void scale_arc(cairo_t* cr, const DialScale& scale, double radius, double width, Rgb colour) {
    band(cr, scale, scale.points.front().value, scale.points.back().value, radius - width / 2,
         radius + width / 2, colour);
}

namespace {

// How far the ink box of text reaches from its middle towards degrees.
double reach(cairo_t* cr, const char* text, const Font& font, double degrees) {
    const Point size = artwork::text_size(cr, text, font);
    const double a = degrees * std::numbers::pi / 180.0;
    // Half the box's extent along the given direction. A box 20 wide and 10 high reaches 10 at 0
    // degrees, 5 at 90 and about 10.6 at 45, towards its corner.
    return std::fabs(std::cos(a)) * size.x / 2 + std::fabs(std::sin(a)) * size.y / 2;
}

}  // namespace

void numeral_inside(cairo_t* cr, const DialScale& scale, double value, double edge_radius,
                    const char* text, const Font& font, Rgb colour) {
    const double a = scale.angle_of(value);
    // The text's middle moves inwards by its reach: with an edge of 66 and a reach of 10 it sits
    // at 56.
    const double radius = edge_radius - reach(cr, text, font, a);
    artwork::text_centred(cr, text, artwork::polar(scale.pivot, radius, a), font, colour);
}

void numeral_outside(cairo_t* cr, const DialScale& scale, double value, double edge_radius,
                     const char* text, const Font& font, Rgb colour) {
    const double a = scale.angle_of(value);
    const double radius = edge_radius + reach(cr, text, font, a);
    artwork::text_centred(cr, text, artwork::polar(scale.pivot, radius, a), font, colour);
}

void bezel_and_face(cairo_t* cr, Point centre, double outer, double face_radius) {
    // Metal lit from the top left, with a thin dark lip at the face.
    cairo_pattern_t* metal = cairo_pattern_create_linear(centre.x - outer, centre.y - outer,
                                                         centre.x + outer, centre.y + outer);
    cairo_pattern_add_color_stop_rgb(metal, 0.0, 0.62, 0.62, 0.64);
    cairo_pattern_add_color_stop_rgb(metal, 0.45, 0.30, 0.30, 0.32);
    cairo_pattern_add_color_stop_rgb(metal, 1.0, 0.13, 0.13, 0.14);
    cairo_set_source(cr, metal);
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, outer, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so ours can be released here.
    cairo_pattern_destroy(metal);
    // The face drawn next covers all of this disc but a ring 1.5 pixels wide, which is the lip.
    artwork::fill_circle(cr, centre, face_radius + 1.5, Rgb{34, 34, 36});
    artwork::fill_circle(cr, centre, face_radius, FACE);
}

void readout_window(cairo_t* cr) {
    const DialBox& box = READOUT_BOX;
    artwork::fill_pixels(cr, box.x, box.y, box.width, box.height, COVER);
    artwork::frame_pixels(cr, box.x, box.y, box.width, box.height, 1, Rgb{60, 60, 62});
    // One pixel larger on each side than the frame before it, so the outline surrounds the window
    // instead of covering its edge.
    artwork::frame_pixels(cr, box.x - 1, box.y - 1, box.width + 2, box.height + 2, 1, OUTLINE);
}

void draw_cover_icon(cairo_t* cr, const Cover& cover) {
    cairo_save(cr);
    // Moves dial pixel (x, y) to the icon's corner. The offsets are whole pixels, so edges are
    // antialiased as on the dial.
    cairo_translate(cr, -cover.x, -cover.y);
    // Drawn as on the dial, over the face and unclipped, so that every pixel
    // comes out as the dial's does.
    artwork::set_colour(cr, FACE);
    cairo_paint(cr);
    cover.paint(cr);
    cairo_restore(cr);

    // Then black all around the outline, through a mask that is wholly on or
    // off at each pixel: the host draws an icon pixel whole or, where it is
    // pure black, not at all.
    cairo_surface_t* outside = cairo_image_surface_create(CAIRO_FORMAT_A8, cover.width, cover.height);
    cairo_t* mask = cairo_create(outside);
    // A new context's source is opaque black, so this makes the whole mask opaque before the
    // outline is cut out of it.
    cairo_paint(mask);
    cairo_set_operator(mask, CAIRO_OPERATOR_CLEAR);
    // Without this, edge pixels would be partly masked and come out as darkened shades.
    cairo_set_antialias(mask, CAIRO_ANTIALIAS_NONE);
    cairo_translate(mask, -cover.x, -cover.y);
    cairo_new_path(mask);
    cover.outline(mask);
    cairo_fill(mask);
    cairo_destroy(mask);
    artwork::set_colour(cr, artwork::BLACK);
    // The translation was undone by the restore above, so the mask lines up with the icon's own
    // corner.
    cairo_mask_surface(cr, outside, 0, 0);
    cairo_surface_destroy(outside);
}

// Draws the icon on a surface of its own and reads back its colours, so blended edge shades are
// found without being listed by hand. They come back without repeats, in ascending order of their
// packed value.
std::vector<Rgb> cover_colours(const Cover& cover) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, cover.width, cover.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    draw_cover_icon(cr, cover);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(surface);
    std::set<uint32_t> seen;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < cover.height; ++y) {
        // Rows are stride bytes apart, which can be more than four times the width, so the offset
        // is taken in bytes before the cast.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        // The top byte of an RGB24 pixel is unused and is masked off, so that it cannot make equal
        // colours differ.
        for (int x = 0; x < cover.width; ++x) seen.insert(row[x] & 0xFFFFFF);
    }
    cairo_surface_destroy(surface);
    std::vector<Rgb> colours;
    for (uint32_t c : seen) {
        if (c != 0) colours.push_back(Rgb{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
    return colours;
}

}  // namespace engine_art
