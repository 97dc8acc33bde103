// The autopilot panel's bitmaps: the panel face with its unlit buttons, the
// all-black "lamp off" pictures, and the lit buttons. A lit picture is the
// face's button drawn by the same code with a white face, so it covers the
// unlit button pixel for pixel.

#include "artwork.h"
#include "modepanel_geometry.h"
#include "draw.h"

#include <cmath>
#include <vector>

namespace {

using artwork::Font;
using artwork::Point;
using artwork::Rgb;

constexpr Rgb PLATE{55, 55, 55};
constexpr Rgb BORDER_EDGE{84, 84, 86};  // the border's inner lip
constexpr Rgb BUTTON_FACE{187, 187, 187};
constexpr Rgb LIT_FACE{255, 255, 255};
constexpr Rgb LEGEND{22, 22, 22};        // kept off pure black, which marks "not drawn"
constexpr Rgb BEVEL{34, 34, 34};
constexpr Rgb BEVEL_UNLIT_SHADE{132, 132, 132};  // lower and right inner edge of the face
constexpr Rgb BEVEL_LIT_SHADE{200, 200, 200};
constexpr Rgb BUTTON_SHADOW{30, 30, 30};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb RAIL{165, 165, 165};
constexpr Rgb SLOT{20, 20, 20};

// Each button's face covers exactly its lamp's box.
struct Button {
    ButtonPlace place;
    int32_t lit_id;  // the lit picture
    const char* legend;
};

constexpr Button BUTTONS[] = {
    {.place = HDG_BUTTON, .lit_id = 8195, .legend = "HDG"},
    {.place = NAV_BUTTON, .lit_id = 8211, .legend = "NAV"},
    {.place = APR_BUTTON, .lit_id = 8227, .legend = "APR"},
    {.place = BC_BUTTON, .lit_id = 8243, .legend = "BC"},
    {.place = SBY_BUTTON, .lit_id = 8256, .legend = "SBY"},
    {.place = BNK_BUTTON, .lit_id = 8272, .legend = "BNK"},
    {.place = IAS_BUTTON, .lit_id = 8291, .legend = "IAS"},
    {.place = VS_BUTTON, .lit_id = 8307, .legend = "VS"},
    {.place = ALT_BUTTON, .lit_id = 8323, .legend = "ALT"},
    {.place = AP_BUTTON, .lit_id = 8339, .legend = "AP"},
    {.place = YD_BUTTON, .lit_id = 8355, .legend = "YD"},
    {.place = CPL_BUTTON, .lit_id = 8368, .legend = "CPL"},
};

// The clickable boxes of the two-way controls (modepanel_geometry.h).
using Box = PanelBox;

const Font LEGEND_FONT{.face = "Liberation Sans", .size = 9.0, .bold = true};
const Font LABEL_FONT{.face = "DejaVu Sans Condensed", .size = 6.5, .bold = true};

// Text whose ink is centred on centre, its origin on whole pixels so that small
// legends stay crisp and come out the same wherever the button is drawn.
void crisp_text(cairo_t* cr, const char* text, Point centre, const Font& font, Rgb colour) {
    cairo_save(cr);
    cairo_select_font_face(cr, font.face, font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.size);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text, &ink);
    artwork::set_colour(cr, colour);
    cairo_new_path(cr);
    cairo_move_to(cr, std::round(centre.x - ink.x_bearing - ink.width / 2),
                  std::round(centre.y - ink.y_bearing - ink.height / 2));
    cairo_show_text(cr, text);
    cairo_restore(cr);
}

// One push-button in the 29 x 17 box at (x, y): a dark frame, a face shaded at
// its lower and right inner edge, and the legend.
void draw_button(cairo_t* cr, int x, int y, const char* legend, bool lit) {
    artwork::fill_pixels(cr, x, y, BUTTON_WIDTH, BUTTON_HEIGHT, BEVEL);
    const Rgb face = lit ? LIT_FACE : BUTTON_FACE;
    const Rgb shade = lit ? BEVEL_LIT_SHADE : BEVEL_UNLIT_SHADE;
    artwork::fill_pixels(cr, x + 1, y + 1, BUTTON_WIDTH - 2, BUTTON_HEIGHT - 2, shade);
    artwork::fill_pixels(cr, x + 1, y + 1, BUTTON_WIDTH - 3, BUTTON_HEIGHT - 3, face);
    crisp_text(cr, legend, Point{x + 14.0, y + 8.0}, LEGEND_FONT, LEGEND);
}

// A white triangle of the given width and height with its tip at tip_x,
// pointing left (direction -1) or right (+1), centred on row centre_y.
void triangle(cairo_t* cr, double tip_x, double centre_y, int direction, double width,
              double height) {
    artwork::set_colour(cr, WHITE);
    cairo_new_path(cr);
    cairo_move_to(cr, tip_x, centre_y);
    cairo_line_to(cr, tip_x - direction * width, centre_y - height / 2);
    cairo_line_to(cr, tip_x - direction * width, centre_y + height / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The outline of the plate: a rectangle with its corners cut off at 45 degrees.
void chamfered_rect_path(cairo_t* cr, double x, double y, double width, double height,
                         double cut) {
    cairo_new_path(cr);
    cairo_move_to(cr, x + cut, y);
    cairo_line_to(cr, x + width - cut, y);
    cairo_line_to(cr, x + width, y + cut);
    cairo_line_to(cr, x + width, y + height - cut);
    cairo_line_to(cr, x + width - cut, y + height);
    cairo_line_to(cr, x + cut, y + height);
    cairo_line_to(cr, x, y + height - cut);
    cairo_line_to(cr, x, y + cut);
    cairo_close_path(cr);
}

constexpr double CHAMFER = 9.0;
constexpr double BORDER_WIDTH = 5.0;
constexpr double NOTCH_RADIUS = 4.5;
constexpr double NOTCH_ROWS[] = {30.0, 92.0};

// The border is painted metal, lit from above: lighter at the top edge.
void set_border_source(cairo_t* cr) {
    cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, 0, PANEL_HEIGHT);
    cairo_pattern_add_color_stop_rgb(metal, 0.0, 0.60, 0.60, 0.61);
    cairo_pattern_add_color_stop_rgb(metal, 0.5, 0.46, 0.46, 0.47);
    cairo_pattern_add_color_stop_rgb(metal, 1.0, 0.36, 0.36, 0.37);
    cairo_set_source(cr, metal);
    cairo_pattern_destroy(metal);
}

void draw_plate(cairo_t* cr) {
    chamfered_rect_path(cr, 0, 0, PANEL_WIDTH, PANEL_HEIGHT, CHAMFER);
    set_border_source(cr);
    cairo_fill(cr);
    chamfered_rect_path(cr, BORDER_WIDTH - 1, BORDER_WIDTH - 1, PANEL_WIDTH - 2 * (BORDER_WIDTH - 1),
                        PANEL_HEIGHT - 2 * (BORDER_WIDTH - 1), CHAMFER - 1.5);
    artwork::set_colour(cr, BORDER_EDGE);
    cairo_fill(cr);
    chamfered_rect_path(cr, BORDER_WIDTH, BORDER_WIDTH, PANEL_WIDTH - 2 * BORDER_WIDTH,
                        PANEL_HEIGHT - 2 * BORDER_WIDTH, CHAMFER - 2);
    artwork::set_colour(cr, PLATE);
    cairo_fill(cr);

    // The notches bite into both side edges; the border follows them round.
    for (double row : NOTCH_ROWS) {
        for (double edge : {0.0, double(PANEL_WIDTH)}) {
            cairo_new_path(cr);
            cairo_arc(cr, edge, row, NOTCH_RADIUS + BORDER_WIDTH, 0, 2 * M_PI);
            set_border_source(cr);
            cairo_fill(cr);
        }
    }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (double row : NOTCH_ROWS) {
        for (double edge : {0.0, double(PANEL_WIDTH)}) {
            artwork::fill_circle(cr, Point{edge, row}, NOTCH_RADIUS, artwork::BLACK);
        }
    }
    cairo_restore(cr);
}

Point centre_of(const Box& b) { return Point{b.x + b.width / 2.0, b.y + b.height / 2.0}; }

// Minus and plus signs as crisp bars, centred in their clickable boxes.
void draw_minus(cairo_t* cr, const Box& b) {
    artwork::fill_pixels(cr, b.x + 2, b.y + 9, 6, 2, WHITE);
}
void draw_plus(cairo_t* cr, const Box& b) {
    artwork::fill_pixels(cr, b.x + 2, b.y + 9, 7, 2, WHITE);
    artwork::fill_pixels(cr, b.x + 4, b.y + 6, 2, 8, WHITE);
}

// The pitch wheel: a dark ribbed drum in a slot between two light rails, its
// ribs crowding towards the top and bottom as the drum turns away.
void draw_wheel(cairo_t* cr) {
    const int top = WHEEL.y;
    const int bottom = WHEEL.y + WHEEL.height;  // one past the last row
    artwork::fill_pixels(cr, WHEEL.x - 3, top - 2, 3, WHEEL.height + 4, RAIL);
    artwork::fill_pixels(cr, WHEEL.x + WHEEL.width, top - 2, 3, WHEEL.height + 4, RAIL);
    artwork::fill_pixels(cr, WHEEL.x - 3, top - 2, 1, WHEEL.height + 4, Rgb{205, 205, 205});
    artwork::fill_pixels(cr, WHEEL.x + WHEEL.width + 2, top - 2, 1, WHEEL.height + 4, Rgb{110, 110, 110});
    artwork::fill_pixels(cr, WHEEL.x, top - 2, WHEEL.width, WHEEL.height + 4, SLOT);

    const double drum_left = WHEEL.x + 3;
    const double drum_width = WHEEL.width - 6;
    const double middle = (top + bottom) / 2.0;
    const double radius = WHEEL.height / 2.0 - 1;
    cairo_pattern_t* shading = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(shading, 0.0, 0.06, 0.06, 0.06);
    cairo_pattern_add_color_stop_rgb(shading, 0.5, 0.26, 0.26, 0.27);
    cairo_pattern_add_color_stop_rgb(shading, 1.0, 0.06, 0.06, 0.06);
    cairo_set_source(cr, shading);
    cairo_rectangle(cr, drum_left, top, drum_width, WHEEL.height);
    cairo_fill(cr);
    cairo_pattern_destroy(shading);

    // Ribs at equal angles round the drum, seen from the front.
    constexpr int RIBS = 13;
    for (int i = 0; i < RIBS; ++i) {
        const double angle = (i - (RIBS - 1) / 2.0) * (M_PI / (RIBS + 1));
        const double y = middle + radius * std::sin(angle);
        const double facing = std::cos(angle);  // 1 facing the viewer, towards 0 at the edges
        const double thickness = 1.6 * facing;
        const double level = 0.35 + 0.65 * facing;
        cairo_set_source_rgb(cr, level, level, level);
        cairo_rectangle(cr, drum_left + 1, y - thickness / 2, drum_width - 2, thickness);
        cairo_fill(cr);
    }
}

void draw_face(cairo_t* cr, int, int) {
    draw_plate(cr);

    for (const Button& b : BUTTONS) {
        // A thin shadow on the plate below and right of the button, outside its box.
        const ButtonPlace& p = b.place;
        artwork::fill_pixels(cr, p.x + 1, p.y + BUTTON_HEIGHT, BUTTON_WIDTH, 1, BUTTON_SHADOW);
        artwork::fill_pixels(cr, p.x + BUTTON_WIDTH, p.y + 1, 1, BUTTON_HEIGHT, BUTTON_SHADOW);
        draw_button(cr, p.x, p.y, b.legend, false);
    }

    draw_minus(cr, IAS_MINUS);
    draw_plus(cr, IAS_PLUS);
    draw_minus(cr, ALT_MINUS);
    draw_plus(cr, ALT_PLUS);

    draw_wheel(cr);
    const Point wheel_centre = centre_of(WHEEL);
    crisp_text(cr, "NOSE DN", Point{wheel_centre.x, WHEEL.y - 8.0}, LABEL_FONT, WHITE);
    crisp_text(cr, "NOSE UP", Point{wheel_centre.x, WHEEL.y + WHEEL.height + 8.0}, LABEL_FONT, WHITE);

    // AP, YD and CPL each sit between two white triangles pointing away from them.
    for (const ButtonPlace& p : {AP_BUTTON, YD_BUTTON, CPL_BUTTON}) {
        const double row = p.y + BUTTON_HEIGHT / 2.0;
        triangle(cr, p.x - 11.0, row, -1, 6.0, 8.0);
        triangle(cr, p.x + BUTTON_WIDTH + 11.0, row, +1, 6.0, 8.0);
    }
}

void draw_lamp_off(cairo_t* cr, int width, int height) {
    artwork::fill_pixels(cr, 0, 0, width, height, artwork::BLACK);
}

template <int Index>
void draw_lit(cairo_t* cr, int, int) {
    draw_button(cr, 0, 0, BUTTONS[Index].legend, true);
}

const std::vector<Rgb> LIT_COLOURS{LIT_FACE, LEGEND, BEVEL, BEVEL_LIT_SHADE};

artwork::BitmapSpec off(int index) {
    return {.id = BUTTONS[index].place.lamp_bitmap, .width = BUTTON_WIDTH, .height = BUTTON_HEIGHT,
            .what = "lamp off: nothing drawn", .draw = draw_lamp_off, .exact_colours = {}};
}
artwork::BitmapSpec lit(int index, void (*draw)(cairo_t*, int, int)) {
    return {.id = BUTTONS[index].lit_id, .width = BUTTON_WIDTH, .height = BUTTON_HEIGHT,
            .what = BUTTONS[index].legend, .draw = draw, .exact_colours = LIT_COLOURS};
}

const std::vector<artwork::BitmapSpec> modepanel_bitmaps{
    {.id = 4096, .width = PANEL_WIDTH, .height = PANEL_HEIGHT, .what = "panel face",
     .draw = draw_face,
     .exact_colours = {PLATE, BORDER_EDGE, BUTTON_FACE, LEGEND, BEVEL, BEVEL_UNLIT_SHADE,
                       BUTTON_SHADOW, WHITE, RAIL, SLOT}},
    off(0), lit(0, draw_lit<0>),    // HDG
    off(1), lit(1, draw_lit<1>),    // NAV
    off(2), lit(2, draw_lit<2>),    // APR
    off(3), lit(3, draw_lit<3>),    // BC
    lit(4, draw_lit<4>),            // SBY, kept by the module
    lit(5, draw_lit<5>),            // BNK, kept by the module
    off(6), lit(6, draw_lit<6>),    // IAS
    off(7), lit(7, draw_lit<7>),    // VS
    off(8), lit(8, draw_lit<8>),    // ALT
    off(9), lit(9, draw_lit<9>),    // AP
    off(10), lit(10, draw_lit<10>), // YD
    lit(11, draw_lit<11>),          // CPL, kept by the module
};

}  // namespace

int main(int argc, char** argv) { return artwork::run(argc, argv, modepanel_bitmaps); }
