/*
 * Draws the parts of a dial face on a Cairo context: pixel-exact boxes, antialiased circles,
 * bands, marks and pointers, and centred text. Angles stay in degrees until they reach Cairo or
 * the trigonometric functions, and ticks and needles get their corner points from polar(). The
 * antialiased fills and strokes start a new path, so a path the caller has begun is lost. Changes
 * to the line, font, fill rule or antialiasing are undone by a restore, while the plain fills
 * leave their colour set as the source.
 */
#include "draw.h"

#include <cmath>
#include <numbers>

namespace artwork {
namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Changes the font state of the context, so both callers wrap it in a save and restore.
void select_font(cairo_t* cr, const Font& font) {
    cairo_select_font_face(cr, font.face,
                           font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.size);
    // Unhinted outlines, so that text sits where it is placed, not on the pixel grid.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    // The context has its own copy of the options by now, so this one can go.
    cairo_font_options_destroy(options);
}

}  // namespace

// With y growing downwards, atan2 counts clockwise on screen: a target straight below the pivot
// gives 90, one straight above gives -90.
double angle_to(Point pivot, Point target) {
    return std::atan2(target.y - pivot.y, target.x - pivot.x) * 180.0 / std::numbers::pi;
}

// A negative radius lands on the opposite side of centre, which needle() uses for its tail and its
// second edge.
Point polar(Point centre, double radius, double degrees) {
    return Point{centre.x + radius * std::cos(radians(degrees)),
                 centre.y + radius * std::sin(radians(degrees))};
}

void set_colour(cairo_t* cr, Rgb colour) {
    cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
}

// The box joins the current path and is filled with it, so that path must be empty on entry.
void fill_pixels(cairo_t* cr, int x, int y, int width, int height, Rgb colour) {
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    set_colour(cr, colour);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
}

void set_pixel(cairo_t* cr, int x, int y, Rgb colour) { fill_pixels(cr, x, y, 1, 1, colour); }

void frame_pixels(cairo_t* cr, int x, int y, int width, int height, int thickness, Rgb colour) {
    const int t = thickness;
    // The top and bottom strips include the corners and the side strips do not, so no pixel is
    // painted twice: a 10 x 6 box with thickness 2 gets strips of 14 x 2 and sides of 2 x 6.
    fill_pixels(cr, x - t, y - t, width + 2 * t, t, colour);
    fill_pixels(cr, x - t, y + height, width + 2 * t, t, colour);
    fill_pixels(cr, x - t, y, t, height, colour);
    fill_pixels(cr, x + width, y, t, height, colour);
}

void fill_circle(cairo_t* cr, Point centre, double radius, Rgb colour) {
    set_colour(cr, colour);
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

void ring(cairo_t* cr, Point centre, double inner_radius, double outer_radius, Rgb colour) {
    cairo_save(cr);
    set_colour(cr, colour);
    // Both circles run the same way round, so the default winding rule would fill the hole too.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, outer_radius, 0, 2 * std::numbers::pi);
    // Keeps Cairo from joining the two circles with a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, inner_radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_restore(cr);
}

void arc_band(cairo_t* cr, Point centre, double inner_radius, double outer_radius,
              double from_degrees, double to_degrees, Rgb colour) {
    set_colour(cr, colour);
    cairo_new_path(cr);
    // Cairo adds full turns until the end angle is past the start, so 270 to 90 sweeps 180 degrees
    // through 3 o'clock. The inner arc runs back over the same sweep.
    cairo_arc(cr, centre.x, centre.y, outer_radius, radians(from_degrees), radians(to_degrees));
    cairo_arc_negative(cr, centre.x, centre.y, inner_radius, radians(to_degrees),
                       radians(from_degrees));
    cairo_close_path(cr);
    cairo_fill(cr);
}

void tick(cairo_t* cr, Point centre, double degrees, double inner_radius, double outer_radius,
          double width, Rgb colour) {
    const Point from = polar(centre, inner_radius, degrees);
    const Point to = polar(centre, outer_radius, degrees);
    cairo_save(cr);
    set_colour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void ticks(cairo_t* cr, Point centre, double from_degrees, double to_degrees, int count,
           double inner_radius, double outer_radius, double width, Rgb colour) {
    for (int i = 0; i < count; ++i) {
        // A single mark sits at from_degrees, which avoids dividing by zero. Five marks from 0 to
        // 180 fall 45 degrees apart.
        const double share = count == 1 ? 0.0 : double(i) / (count - 1);
        tick(cr, centre, from_degrees + share * (to_degrees - from_degrees), inner_radius,
             outer_radius, width, colour);
    }
}

void needle(cairo_t* cr, Point pivot, double degrees, const NeedleShape& shape, Rgb colour) {
    const double across = degrees + 90.0;
    // Goes along the pointer first, then sideways; at 0 degrees a positive half width lies below
    // the axis.
    auto at = [&](double along, double half_width) {
        return polar(polar(pivot, along, degrees), half_width, across);
    };
    // Without a point the shoulder sits at the pivot, so the whole pointer tapers.
    const double shoulder = shape.point_length > 0.0 ? shape.length - shape.point_length : 0.0;
    const double half_pivot = shape.width_at_pivot / 2;
    const double half_tip = shape.width_at_tip / 2;
    const Point corners[] = {
        at(-shape.tail, half_pivot), at(shoulder, half_pivot),   at(shape.length, half_tip),
        at(shape.length, -half_tip), at(shoulder, -half_pivot),  at(-shape.tail, -half_pivot),
    };
    set_colour(cr, colour);
    cairo_new_path(cr);
    // With no current point, the first line_to only sets the start.
    for (const Point& p : corners) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void rounded_rect_path(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // Limits the radius to half the shorter side, so the corner arcs cannot overlap: 8 on a 20 x
    // 10 box becomes 5.
    const double r = std::fmin(radius, std::fmin(width, height) / 2);
    const double quarter = std::numbers::pi / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - r, y + r, r, -quarter, 0);
    cairo_arc(cr, x + width - r, y + height - r, r, 0, quarter);
    cairo_arc(cr, x + r, y + height - r, r, quarter, 2 * quarter);
    cairo_arc(cr, x + r, y + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

void fill_rounded_rect(cairo_t* cr, double x, double y, double width, double height, double radius,
                       Rgb colour) {
    set_colour(cr, colour);
    cairo_new_path(cr);
    rounded_rect_path(cr, x, y, width, height, radius);
    cairo_fill(cr);
}

void text_centred(cairo_t* cr, const char* text, Point centre, const Font& font, Rgb colour) {
    cairo_save(cr);
    select_font(cr, font);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text, &ink);
    set_colour(cr, colour);
    cairo_new_path(cr);
    // The bearings run from the text origin to the ink box. For centre.x 50, bearing 1 and width
    // 20 the origin is 39, and the ink spans 40 to 60.
    cairo_move_to(cr, centre.x - ink.x_bearing - ink.width / 2, centre.y - ink.y_bearing - ink.height / 2);
    cairo_show_text(cr, text);
    cairo_restore(cr);
}

Point text_size(cairo_t* cr, const char* text, const Font& font) {
    cairo_save(cr);
    select_font(cr, font);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text, &ink);
    cairo_restore(cr);
    return Point{ink.width, ink.height};
}

}  // namespace artwork
