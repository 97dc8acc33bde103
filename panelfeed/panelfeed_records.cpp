// The records of "panelfeed", read in place by the host: a 40 x 24 bezel and
// the lamp over it. Positions are pixels of the bezel.

#include "panelfeed.h"

// Constant tables that tie gauge, bezel and lamp together by address: the header lists the bezel,
// the bezel lists the lamp, and both elements point back to the header, which its extern
// declaration in panelfeed.h allows before the definition. constinit makes the compiler reject a
// record that would need start-up code. The lamp looks up no variable: feed_lamp_cb returns a
// LampPicture, 0 to 2, so picture_count has to cover that enum.
constinit ELEMENT_ICON lamp_light = {
    .header =
        {
            .element_type = ELEMENT_TYPE_ICON,
            .resource_id = 200,  // 200 sending, 203 not configured, 206 failing
            .position = {0, 0},
            .ofs = {0, 0},
            .gauge_header = &panelfeed_header,
            .next_element = nullptr,
            .failure_systems = nullptr,
            .image_flags = IMAGE_FLAGS_PICTURE,
            .aircraft_special_instrumentation = 0,
            .reserved = 0,
        },
    .source_var = {.id = 0},  // none: the lamp shows the sender
    .value_callback = feed_lamp_cb,
    .picture_count = 3,
    .element_callback = nullptr,
};

// The null ends the list, so a further child goes before it.
constinit ELEMENT_HEADER* const bezel_children[] = {&lamp_light.header, nullptr};

constinit ELEMENT_STATIC_IMAGE lamp_bezel = {
    .header =
        {
            .element_type = ELEMENT_TYPE_STATIC_IMAGE,
            .resource_id = 100,
            .position = {0, 0},
            .ofs = {0, 0},
            .gauge_header = &panelfeed_header,
            .next_element = bezel_children,
            .failure_systems = nullptr,
            .image_flags = IMAGE_FLAGS_SWITCH_FACE,
            .aircraft_special_instrumentation = 0,
            .reserved = 0,
        },
};

constinit ELEMENT_HEADER* const panelfeed_elements[] = {&lamp_bezel.header, nullptr};

// Install, update and kill are the module's own, wrapping the standard routines to start the feed,
// hand values over and stop it.
constinit GAUGEHDR panelfeed_header = {
    .version = GAUGE_HEADER_VERSION_610,
    .gauge_name = "panelfeed",
    .elements_list = panelfeed_elements,
    .query_routine = PanelfeedRoutines::query,
    .install_routine = panelfeed_install_routine,
    .initialize_routine = PanelfeedRoutines::initialize,
    .update_routine = panelfeed_update_routine,
    .generate_routine = PanelfeedRoutines::generate,
    .draw_routine = PanelfeedRoutines::draw,
    .kill_routine = panelfeed_kill_routine,
    .reserved = 0,
    .size_x_mm = 40,
};

extern "C" {
constinit GAUGESLINKAGE<1> Linkage = make_linkage({&panelfeed_header});
}
