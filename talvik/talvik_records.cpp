// The records of "talvik", read in place by the host. The background sits at
// (0, 0), so every text position is in pixels of the 350 x 83 strip.

#include "talvik.h"

namespace {

// The code builds, as constant data, the linked records from which the host draws one gauge.
// Linkage leads to the gauge header, the header to a list holding only the background, and the
// background to its twelve text elements, while each element points back to the header. The texts
// start without wording of their own: each names its source variables and a callback that rewrites
// its text. Because everything is constinit, the pointers between records are in place before any
// start-up code runs.
constexpr uint32_t GREY = rgb_color(235, 235, 235);
constexpr uint32_t GREEN = rgb_color(0, 192, 0);
// The strip's screen field is filled with 7, 7, 7, so text in this colour differs from it by only
// seven levels in each channel.
constexpr uint32_t BLACK = rgb_color(0, 0, 0);  // vanishes on the screen field
constexpr uint32_t RED = rgb_color(255, 0, 0);
constexpr uint32_t DULL_RED = rgb_color(191, 47, 47);

// The values in which the twelve texts differ; everything else they share.
struct AnnunciatorText {
    // The boxes have to stay on the screen field, which covers columns 45 to 296 and rows 13 to 72
    // of the strip. The altitude box, for example, starts at column 225 and is 64 wide, so it ends
    // at column 288.
    PIXPOINT position;
    uint32_t box_width;
    uint32_t box_height;
    // Has to cover the longest text the callback writes: the altitude is clamped to 99999, hence
    // 5.
    uint32_t max_chars;
    uint32_t fg_color;
    uint32_t hilite_color;
    // The callback is passed the value of entry 0 only.
    uint32_t source_ids[3];  // 0: no variable
    StringCallback610 value_callback;
};

// Either host failure blanks every text the same way; the background has no list.
constinit const FAILURE_RECORD text_failures[] = {
    {.key = 2, .action = FAILURE_ACTION_BLANK, .reserved = 0},
    {.key = 1, .action = FAILURE_ACTION_BLANK, .reserved = 0},
    FAILURE_LIST_END,
};

// Has to stay constexpr, since the constinit records below are initialised by calling it. The
// texts are leaves of the element tree, so next_element is null.
constexpr ELEMENT_STRING annunciator_text(const AnnunciatorText& t) {
    return ELEMENT_STRING{
        .header = {
            .element_type = ELEMENT_TYPE_STRING,
            .resource_id = -1,
            .position = t.position,
            .ofs = {0, 0},
            .gauge_header = &talvik_header,
            .next_element = nullptr,
            .failure_systems = text_failures,
            .image_flags = IMAGE_FLAGS_TEXT,
            .aircraft_special_instrumentation = 0,
            .reserved = 0,
        },
        .source_var = {{.id = t.source_ids[0]}, {.id = t.source_ids[1]}, {.id = t.source_ids[2]}},
        .value_callback = t.value_callback,
        .box_width = t.box_width,
        .box_height = t.box_height,
        .fg_color = t.fg_color,
        .bg_color = BLACK,
        .hilite_color = t.hilite_color,
        .font_name = "ms serif",
        .font_weight = 400,
        .font_charset = 1,
        .text_flags = TEXT_SINGLELINE | TEXT_VCENTER | TEXT_CENTER,
        .max_chars = t.max_chars,
        .element_callback = nullptr,
    };
}

}  // namespace

// In drawing order. The speed (4) and its IAS label (12) lie over each other in
// black: laid out, but not seen on the screen field.
constinit ELEMENT_STRING selected_altitude_text = annunciator_text({
    .position = {225, 18}, .box_width = 64, .box_height = 17, .max_chars = 5,
    .fg_color = GREY, .hilite_color = RED, .source_ids = {109, 0, 0},
    .value_callback = selected_altitude_cb});
constinit ELEMENT_STRING alt_word_text = annunciator_text({
    .position = {160, 15}, .box_width = 34, .box_height = 20, .max_chars = 3,
    .fg_color = GREY, .hilite_color = RED, .source_ids = {108, 0, 0},
    .value_callback = alt_word_cb});
// Text is centred vertically in its box, so this box, 17 high from row 52, has its middle at 60.5,
// level with that of the VS label, 20 high from row 50, at 60.
constinit ELEMENT_STRING selected_vertical_speed_text = annunciator_text({
    .position = {225, 52}, .box_width = 64, .box_height = 17, .max_chars = 5,
    .fg_color = GREEN, .hilite_color = RED, .source_ids = {120, 0, 0},
    .value_callback = selected_vertical_speed_cb});
// The callback's argument carries variable 116; 118 is the second source and does not arrive that
// way. Giving this text a visible colour would let it collide with the IAS label if that were made
// visible too, as both boxes start at (192, 34).
constinit ELEMENT_STRING selected_speed_text = annunciator_text({
    .position = {192, 34}, .box_width = 75, .box_height = 17, .max_chars = 4,
    .fg_color = BLACK, .hilite_color = RED, .source_ids = {116, 118, 0},
    .value_callback = selected_speed_cb});
constinit ELEMENT_STRING ap_word_text = annunciator_text({
    .position = {50, 16}, .box_width = 34, .box_height = 20, .max_chars = 3,
    .fg_color = GREY, .hilite_color = RED, .source_ids = {103, 0, 0},
    .value_callback = ap_word_cb});
constinit ELEMENT_STRING hdg_word_text = annunciator_text({
    .position = {50, 42}, .box_width = 34, .box_height = 20, .max_chars = 3,
    .fg_color = GREEN, .hilite_color = RED, .source_ids = {106, 0, 0},
    .value_callback = hdg_word_cb});
constinit ELEMENT_STRING bc_word_text = annunciator_text({
    .position = {106, 16}, .box_width = 34, .box_height = 20, .max_chars = 3,
    .fg_color = GREY, .hilite_color = RED, .source_ids = {113, 0, 0},
    .value_callback = bc_word_cb});
constinit ELEMENT_STRING nav_word_text = annunciator_text({
    .position = {106, 42}, .box_width = 34, .box_height = 20, .max_chars = 3,
    .fg_color = GREY, .hilite_color = RED, .source_ids = {105, 0, 0},
    .value_callback = nav_word_cb});
constinit ELEMENT_STRING apr_word_text = annunciator_text({
    .position = {160, 34}, .box_width = 34, .box_height = 20, .max_chars = 3,
    .fg_color = GREY, .hilite_color = RED, .source_ids = {112, 0, 0},
    .value_callback = apr_word_cb});
// No variable feeds this label, but it still needs its callback, which writes the wording.
constinit ELEMENT_STRING sel_label_text = annunciator_text({
    .position = {192, 15}, .box_width = 34, .box_height = 20, .max_chars = 4,
    .fg_color = GREY, .hilite_color = DULL_RED, .source_ids = {0, 0, 0},
    .value_callback = sel_label_cb});
constinit ELEMENT_STRING vs_label_text = annunciator_text({
    .position = {192, 50}, .box_width = 34, .box_height = 20, .max_chars = 4,
    .fg_color = GREEN, .hilite_color = DULL_RED, .source_ids = {0, 0, 0},
    .value_callback = vs_label_cb});
// Unlike the other two labels, this one has a source variable, 115, whose value goes to its
// callback.
constinit ELEMENT_STRING ias_label_text = annunciator_text({
    .position = {192, 34}, .box_width = 34, .box_height = 20, .max_chars = 4,
    .fg_color = BLACK, .hilite_color = DULL_RED, .source_ids = {115, 0, 0},
    .value_callback = ias_label_cb});

// The null entry ends the list, so a new text has to be added before it; a record defined above
// but not entered here is never reached from the background.
constinit ELEMENT_HEADER* const background_children[] = {
    &selected_altitude_text.header,
    &alt_word_text.header,
    &selected_vertical_speed_text.header,
    &selected_speed_text.header,
    &ap_word_text.header,
    &hdg_word_text.header,
    &bc_word_text.header,
    &nav_word_text.header,
    &apr_word_text.header,
    &sel_label_text.header,
    &vs_label_text.header,
    &ias_label_text.header,
    nullptr,
};

// Resource 1000 is the bitmap the artwork tool draws as STRIP_ID, so the two numbers have to
// change together.
constinit ELEMENT_STATIC_IMAGE talvik_background = {
    .header = {
        .element_type = ELEMENT_TYPE_STATIC_IMAGE,
        .resource_id = 1000,
        .position = {0, 0},
        .ofs = {0, 0},
        .gauge_header = &talvik_header,
        .next_element = background_children,
        .failure_systems = nullptr,
        .image_flags = IMAGE_FLAGS_PANEL_FACE,
        .aircraft_special_instrumentation = 0,
        .reserved = 0,
    },
};

// Only the root belongs here. The texts are reached through the background's next_element.
constinit ELEMENT_HEADER* const talvik_elements[] = {&talvik_background.header, nullptr};

// The gauge takes no clicks and shows no help text; the push-buttons on the
// strip are artwork only.
constinit MOUSERECT talvik_mouse_rect[] = {
    mouse_parent(WHOLE_GAUGE, HELP_NONE),
    mouse_end_parent(),
    mouse_end_list(),
};

// The header and TalvikRoutines refer to each other: the routines take this header's address as a
// template argument, which works because talvik.h declares it first. The mouse list has no field
// here and is bound to the routines in the same way.
constinit GAUGEHDR talvik_header = {
    .version = GAUGE_HEADER_VERSION_610,
    .gauge_name = "talvik",
    .elements_list = talvik_elements,
    .query_routine = TalvikRoutines::query,
    .install_routine = TalvikRoutines::install,
    .initialize_routine = TalvikRoutines::initialize,
    .update_routine = TalvikRoutines::update,
    .generate_routine = TalvikRoutines::generate,
    .draw_routine = TalvikRoutines::draw,
    .kill_routine = TalvikRoutines::kill,
    .reserved = 0,
    .size_x_mm = 370,
};

extern "C" {
// The count of 1 is repeated in the declaration in talvik.h, so another gauge means changing both.
constinit GAUGESLINKAGE<1> Linkage = make_linkage({&talvik_header});
}
