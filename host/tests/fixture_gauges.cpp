/*
 * Builds gauge modules as static records, with callbacks that log their calls into one global
 * Record, and a fake Platform that serves these modules by file name. Platform::open hands out a
 * linkage, which leads to the gauge headers, from there to the element trees and the standard
 * routines, and so to the callbacks. Bitmaps come from Platform::bitmap by number. The records are
 * mutable globals that outlive a Platform, so a test that needs a known state calls reset() before
 * it drives the host.
 */
#include "fixture_gauges.h"

#include <cstring>

#include "bitmap_bytes.h"
#include "error.h"
#include "module_exports.h"
#include "standard_routines.h"

namespace fixture {
namespace {

// The callbacks are plain functions with no context argument, so they report through this one
// object. reset() assigns to it in place, which keeps a reference taken from record() valid.
Record the_record;

// ---- "dial": version 610 ----

double GAUGE_CALL dial_needle_cb(MODULE_VAR* var) {
    the_record.needle_args.push_back(var);
    // The flag is separate from the value so that an override of 0 can be told from no override.
    return the_record.use_override ? the_record.needle_result_override : var->var_value;
}

double GAUGE_CALL dial_icon_cb(MODULE_VAR* var) {
    // The variable is logged by address and its value is left unread; the answer is whatever the
    // test put in icon_result.
    the_record.icon_args.push_back(var);
    return the_record.icon_result;
}

double GAUGE_CALL dial_text_cb(double value) {
    the_record.string_args.push_back(value);
    // The whole buffer the contract promises is written, so that a host giving
    // less is caught by the sanitizers.
    const uint32_t max = dial_text.max_chars;
    std::memset(dial_text.text, ' ', max);
    dial_text.text[max] = '\0';
    // strncpy pads a short text with zeros but leaves a text of max or more characters without a
    // terminator, hence the second write at index max. With max_chars 4, "AB" stays "AB", "ABCDEF"
    // becomes "ABCD", and 5 is logged as the space.
    std::strncpy(dial_text.text, the_record.text.c_str(), max);
    dial_text.text[max] = '\0';
    the_record.buffer_space_seen.push_back(max + 1);
    return value;
}

double GAUGE_CALL dial_bare_text_cb(double value) {
    the_record.bare_string_args.push_back(value);
    std::strcpy(dial_bare_text.text, "x");
    return value;
}

int32_t GAUGE_CALL dial_mouse_cb(int32_t first, int32_t second) {
    the_record.mouse_calls.emplace_back(first, second);
    // The call is logged first, so the hook already finds this click in mouse_calls. An empty
    // std::function would throw when called, hence the test.
    if (the_record.on_click) the_record.on_click();
    return 77;  // ignored by the host
}

// All the linkages below name these two functions, so the counts add up over the modules a test
// opens.
void GAUGE_CALL count_init() { ++the_record.inits; }
void GAUGE_CALL count_deinit() { ++the_record.deinits; }

// The three points lie 15 units from the needle's position {20, 20}, on three sides of it, for the
// values 0, 50 and 100. The table is not const because its degrees change; reset() puts them back
// to 0.
NONLINEARITY dial_scale[] = {
    {{5, 20}, 0, 0},
    {{20, 5}, 50, 0},
    {{35, 20}, 100, 0},
};

constexpr FAILURE_RECORD needle_failures[] = {{5, 2, 0}, FAILURE_LIST_END};
constexpr FAILURE_RECORD icon_failures[] = {{6, 3, 0}, FAILURE_LIST_END};
// Holds the icon's entry followed by the needle's, so this list has two entries before its end
// mark where the others have one.
constexpr FAILURE_RECORD text_failures[] = {{6, 3, 0}, {5, 2, 0}, FAILURE_LIST_END};

// Child lists end with a null pointer. Together they give the tree background, then needle and
// both texts, with the icon below the needle. The elements are defined further down; their extern
// declarations in the header make the addresses usable here.
ELEMENT_HEADER* const needle_children[] = {&dial_icon.header, nullptr};
ELEMENT_HEADER* const dial_children[] = {&dial_needle.header, &dial_text.header,
                                         &dial_bare_text.header, nullptr};
ELEMENT_HEADER* const dial_elements[] = {&dial_background.header, nullptr};

using DialRoutines = StandardRoutines<&dial_header, dial_mouse, KillOrder::elements_first>;

// No element refers to dial_free_var, so it is looked up by hand before the standard update runs.
// Its id 10 is also that of the needle's own variable, so two separate records ask for the same
// one.
void GAUGE_CALL dial_update() {
    panels()->lookup_var(&dial_free_var);
    DialRoutines::update();
}

// ---- "shared": version 700 ----

double GAUGE_CALL shared_needle_cb(ELEMENT_HEADER* e) {
    // The three callbacks of this gauge append to the same list, so it shows the order of calls
    // across needles, cover and text.
    the_record.element_args.push_back(e);
    return first_var_value(e);
}

double GAUGE_CALL shared_cover_cb(ELEMENT_HEADER* e) {
    the_record.element_args.push_back(e);
    return 0.0;
}

double GAUGE_CALL shared_text_cb(ELEMENT_HEADER* e) {
    the_record.element_args.push_back(e);
    // Writes three bytes with the terminator, within the four characters the element declares.
    std::strcpy(as_string(e)->text, "XY");
    return 7.0;
}

// Each scale reaches 10 units to either side of its needle: 0 to 20 around x = 10 here, 10 to 30
// around x = 20 for scale_b. Equal values therefore mean the same place relative to each needle.
NONLINEARITY scale_a[] = {{{0, 15}, 0, 0}, {{20, 15}, 10, 0}};
NONLINEARITY scale_b[] = {{{10, 15}, 0, 0}, {{30, 15}, 10, 0}};

// Both needles name this list, so a walk through the tree reaches the one cover record twice,
// under two different parents.
ELEMENT_HEADER* const shared_children[] = {&shared_cover.header, nullptr};
ELEMENT_HEADER* const shared_bg_children[] = {&shared_needle_a.header, &shared_needle_b.header,
                                              &shared_text.header, nullptr};

// Every mouse_parent needs its own mouse_end_parent, and mouse_end_list closes the table. Here two
// parents are nested in an outer one; they split the 30 by 30 background into a left and a right
// half, 15 wide each.
MOUSERECT shared_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0),
    mouse_parent({0, 0, 15, 30}, 0xab4e),
    mouse_end_parent(),
    mouse_parent({15, 0, 15, 30}, 0xab4f),
    mouse_end_parent(),
    mouse_end_parent(),
    mouse_end_list(),
};

using SharedRoutines = StandardRoutines<&shared_header, nullptr, KillOrder::elements_first>;

}  // namespace

ELEMENT_STATIC_IMAGE shared_background = {
    .header = {.element_type = ELEMENT_TYPE_STATIC_IMAGE,
               .resource_id = 1000,
               .position = {0, 0},
               .gauge_header = &shared_header,
               .next_element = shared_bg_children,
               .image_flags = 0x17},
};
ELEMENT_HEADER* const shared_elements[] = {&shared_background.header, nullptr};

// Uses bitmap 1000 like the background of "Shared", so two gauges of one module ask for the same
// resource.
ELEMENT_STATIC_IMAGE second_background = {
    .header = {.element_type = ELEMENT_TYPE_STATIC_IMAGE,
               .resource_id = 1000,
               .position = {0, 0},
               .gauge_header = &second_header,
               .image_flags = 0x17},
};
ELEMENT_HEADER* const second_elements[] = {&second_background.header, nullptr};

ELEMENT_NEEDLE shared_needle_a = {
    .header = {.element_type = ELEMENT_TYPE_NEEDLE,
               .resource_id = 1100,
               .position = {10, 15},
               .ofs = {0, 1},
               .gauge_header = &shared_header,
               .next_element = shared_children,
               .image_flags = 0x7},
    .source_var = {.id = 20},
    .scale = scale_a,
    .scale_size = 2,
    .rate_limit = 3,
    .element_callback = shared_needle_cb,
};
// Has the bitmap, callback and child list of shared_needle_a, but its own variable, position and
// scale, and a rate limit of the opposite sign.
ELEMENT_NEEDLE shared_needle_b = {
    .header = {.element_type = ELEMENT_TYPE_NEEDLE,
               .resource_id = 1100,
               .position = {20, 15},
               .ofs = {0, 1},
               .gauge_header = &shared_header,
               .next_element = shared_children,
               .image_flags = 0x7},
    .source_var = {.id = 21},
    .scale = scale_b,
    .scale_size = 2,
    .rate_limit = -3,
    .element_callback = shared_needle_cb,
};
ELEMENT_ICON shared_cover = {
    .header = {.element_type = ELEMENT_TYPE_ICON,
               .resource_id = 1200,
               .position = {13, 13},
               .gauge_header = &shared_header,
               .image_flags = 0x7},
    .picture_count = 1,
    .element_callback = shared_cover_cb,
};
// The resource number is -1, under which Platform stores no bitmap. One of the three variable
// slots is in use; id 0 marks the others as empty.
ELEMENT_STRING shared_text = {
    .header = {.element_type = ELEMENT_TYPE_STRING,
               .resource_id = -1,
               .position = {0, 20},
               .gauge_header = &shared_header,
               .image_flags = 0x6},
    .source_var = {{.id = 22}, {.id = 0}, {.id = 0}},
    .box_width = 30,
    .box_height = 10,
    .fg_color = 0x00FFFFFF,
    .font_name = "MS Serif",
    .font_weight = 400,
    .font_charset = 1,
    .text_flags = 0x225,
    .max_chars = 4,
    .element_callback = shared_text_cb,
};

// The clickable areas are named in the header here, and SharedRoutines gets nullptr for them.
// "Dial" does the reverse: its areas are a template argument of DialRoutines and its header leaves
// mouse_rect out.
GAUGEHDR shared_header = {
    .version = GAUGE_HEADER_VERSION_700,
    .gauge_name = "Shared",
    .elements_list = shared_elements,
    .query_routine = SharedRoutines::query,
    .install_routine = SharedRoutines::install,
    .initialize_routine = SharedRoutines::initialize,
    .update_routine = SharedRoutines::update,
    .generate_routine = SharedRoutines::generate,
    .draw_routine = SharedRoutines::draw,
    .kill_routine = SharedRoutines::kill,
    .size_x_mm = 100,
    .mouse_rect = shared_mouse,
};

// Names the routines of "Shared", as a module with one shared routine set does.
GAUGEHDR second_header = {
    .version = GAUGE_HEADER_VERSION_700,
    .gauge_name = "Second",
    .elements_list = second_elements,
    .query_routine = SharedRoutines::query,
    .install_routine = SharedRoutines::install,
    .initialize_routine = SharedRoutines::initialize,
    .update_routine = SharedRoutines::update,
    .generate_routine = SharedRoutines::generate,
    .draw_routine = SharedRoutines::draw,
    .kill_routine = SharedRoutines::kill,
    .size_x_mm = 100,
};

MODULE_VAR dial_free_var = {.id = 10};

ELEMENT_STATIC_IMAGE dial_background = {
    .header = {.element_type = ELEMENT_TYPE_STATIC_IMAGE,
               .resource_id = 100,
               .position = {0, 0},
               .gauge_header = &dial_header,
               .next_element = dial_children,
               .image_flags = 0x7},
};
// The offset {2, 2} is on the middle row of the 20 by 5 needle bitmap. This gauge sets
// value_callback, which receives the variable, while the version 700 elements set
// element_callback, which receives the element.
ELEMENT_NEEDLE dial_needle = {
    .header = {.element_type = ELEMENT_TYPE_NEEDLE,
               .resource_id = 200,
               .position = {20, 20},
               .ofs = {2, 2},
               .gauge_header = &dial_header,
               .next_element = needle_children,
               .failure_systems = needle_failures,
               .image_flags = 0x7},
    .source_var = {.id = 10},
    .value_callback = dial_needle_cb,
    .aux_point = {1, 1},
    .scale = dial_scale,
    .scale_size = 3,
};
ELEMENT_ICON dial_icon = {
    .header = {.element_type = ELEMENT_TYPE_ICON,
               .resource_id = 300,
               .position = {30, 30},
               .gauge_header = &dial_header,
               .failure_systems = icon_failures,
               .image_flags = 0x7},
    .value_callback = dial_icon_cb,
    .picture_count = 2,
};
// With max_chars at 4 the text buffer has to hold 5 bytes, and dial_text_cb writes all of them.
ELEMENT_STRING dial_text = {
    .header = {.element_type = ELEMENT_TYPE_STRING,
               .resource_id = -1,
               .position = {0, 28},
               .gauge_header = &dial_header,
               .failure_systems = text_failures,
               .image_flags = 0x6},
    .source_var = {{.id = 11}, {.id = 12}, {.id = 0}},
    .value_callback = dial_text_cb,
    .box_width = 20,
    .box_height = 12,
    .fg_color = 0x00FFFFFF,
    .font_name = "MS Serif",
    .font_weight = 400,
    .font_charset = 1,
    .text_flags = 0x25,
    .max_chars = 4,
};
// All three variable ids are 0, so the callback is exercised for a text that has no variable
// behind it.
ELEMENT_STRING dial_bare_text = {
    .header = {.element_type = ELEMENT_TYPE_STRING,
               .resource_id = -1,
               .position = {0, 0},
               .gauge_header = &dial_header,
               .image_flags = 0x6},
    .source_var = {{.id = 0}, {.id = 0}, {.id = 0}},
    .value_callback = dial_bare_text_cb,
    .box_width = 10,
    .box_height = 8,
    .fg_color = 0x00FFFFFF,
    .font_name = "ms serif",
    .text_flags = 0x25,
    .max_chars = 3,
};

// Three areas of 10 by 10 stand side by side in one parent. The outer two name events, and the
// middle one calls dial_mouse_cb.
MOUSERECT dial_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 7),
    mouse_child_event({0, 0, 10, 10}, 5, 0x20000000, 0x10106),
    mouse_child_callback({10, 0, 10, 10}, 5, 0x20000000, dial_mouse_cb),
    mouse_child_event({20, 0, 10, 10}, 3, 0, 0x999),
    mouse_end_parent(),
    mouse_end_list(),
};

GAUGEHDR dial_header = {
    .version = GAUGE_HEADER_VERSION_610,
    .gauge_name = "Dial",
    .elements_list = dial_elements,
    .query_routine = DialRoutines::query,
    .install_routine = DialRoutines::install,
    .initialize_routine = DialRoutines::initialize,
    .update_routine = dial_update,
    .generate_routine = DialRoutines::generate,
    .draw_routine = DialRoutines::draw,
    .kill_routine = DialRoutines::kill,
    .size_x_mm = 40,
};

namespace {

// The template argument counts the gauges without the closing null pointer, so it is 1 here and 2
// for shared_linkage.
GAUGESLINKAGE<1> dial_linkage = {0x13, count_init, count_deinit, 0, 0, 0, {&dial_header, nullptr}};
GAUGESLINKAGE<2> shared_linkage = {
    0x13, count_init, count_deinit, 0, 0, 0, {&shared_header, &second_header, nullptr}};
// Differs from dial_linkage in the first field alone, so a refusal of this module can be put down
// to its id.
GAUGESLINKAGE<1> wrong_id_linkage = {0x12, count_init, count_deinit,           0,
                                     0,    0,          {&dial_header, nullptr}};

}  // namespace

Record& record() { return the_record; }

void reset() {
    // Brings back the defaults as well as empty logs: the text is "AB" again and on_click is
    // unset.
    the_record = Record{};
    dial_icon.header.image_flags = 0x7;
    dial_needle.header.image_flags = 0x7;
    dial_needle.rate_limit = 0;
    // Replaces the whole record, so nothing an earlier lookup left in it survives into the next
    // test.
    dial_free_var = MODULE_VAR{.id = 10};
    // A variable with id 0 is never looked up, and its value is never passed on:
    // these stale values must not show.
    dial_bare_text.source_var[0].var_value = 99.0;
    dial_icon.source_var.var_value = 5.0;
    for (NONLINEARITY& n : dial_scale) n.degrees = 0;
}

Platform::Platform() {
    using host_test::dib_solid;
    auto needle = [](int w, int h) {
        // White with a pure black (not drawn) border row above and below.
        return host_test::dib_8bit(w, h, [h](int, int y) {
            // A height of 5 gives white rows 1 to 3, and a height of 3 leaves row 1 alone.
            return (y == 0 || y == h - 1) ? host::opaque(0, 0, 0) : NEEDLE_WHITE;
        });
    };
    // References into a std::map stay valid while other entries are added, so the address of this
    // File can be stored in its own opened record. bitmap() casts that pointer back.
    File& dial = files_["dial.gau"];
    // GAUGESLINKAGE<1> and GAUGESLINKAGE<2> are distinct types; the cast gives both the one view
    // type that OpenedModule takes.
    dial.opened = {&dial, reinterpret_cast<LINKAGE_VIEW*>(&dial_linkage), &ImportTable};
    dial.bitmaps[100] = dib_solid(40, 40, DIAL_FACE);
    dial.bitmaps[200] = needle(20, 5);
    dial.bitmaps[300] = dib_solid(6, 6, host::opaque(0, 0, 0));
    dial.bitmaps[303] = dib_solid(6, 6, ICON_RED);

    File& shared = files_["shared.gau"];
    shared.opened = {&shared, reinterpret_cast<LINKAGE_VIEW*>(&shared_linkage), &ImportTable};
    shared.bitmaps[1000] = dib_solid(30, 30, host::opaque(60, 60, 60));
    shared.bitmaps[1100] = needle(10, 3);
    shared.bitmaps[1200] = dib_solid(4, 4, COVER_BLUE);

    File& wrong = files_["wrong-id.gau"];
    wrong.opened = {&wrong, reinterpret_cast<LINKAGE_VIEW*>(&wrong_id_linkage), &ImportTable};
    File& no_import = files_["no-import.gau"];
    // Shares the dial's linkage but has no import table, so that is the one thing this module
    // lacks when it is opened.
    no_import.opened = {&no_import, reinterpret_cast<LINKAGE_VIEW*>(&dial_linkage), nullptr};
}

host::OpenedModule Platform::open(const std::string& path) {
    auto it = files_.find(path);
    // The path must equal a key exactly, as no folder is stripped: "x/dial.gau" fails like an
    // unknown name.
    if (it == files_.end())
        throw host::Error{.file = path, .message = "cannot be loaded: no such file"};
    return it->second.opened;
}

// The modules are static records, so there is nothing to release and a closed file can be opened
// again.
void Platform::close(void*) { ++closes; }

void Platform::set_bitmap(const std::string& file, int32_t id, std::vector<uint8_t> bytes) {
    // A file name that the constructor did not enter makes at() throw std::out_of_range. Replacing
    // or erasing bytes invalidates a span that bitmap() returned earlier for the same number.
    auto& bitmaps = files_.at(file).bitmaps;
    if (bytes.empty()) {
        bitmaps.erase(id);
    } else {
        bitmaps[id] = std::move(bytes);
    }
}

std::optional<std::span<const uint8_t>> Platform::bitmap(void* resources, int32_t id) {
    auto* file = static_cast<File*>(resources);
    auto it = file->bitmaps.find(id);
    if (it == file->bitmaps.end()) return std::nullopt;
    // Counted after the search, so a missing bitmap leaves no trace. The key is the number alone,
    // summed over all files.
    ++bitmap_loads[id];
    return std::span<const uint8_t>(it->second);
}

}  // namespace fixture
