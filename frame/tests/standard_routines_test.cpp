// The standard routines forward each stage to the host with their own gauge's
// root and mouse list, in the module's order, and read the root's size only
// after install has filled it.

#include "standard_routines.h"

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "lifecycle_checks.h"

namespace {

// The records refer to each other in a ring: a root names its header, the header names its element
// list and routines, and the routines take the header and the mouse list as template arguments.
// These declarations let the ring be closed.
extern GAUGEHDR gauge_a;
extern GAUGEHDR gauge_b;
extern MOUSERECT mouse_a[];

constinit ELEMENT_STATIC_IMAGE root_a = {
    .header = {.element_type = ELEMENT_TYPE_STATIC_IMAGE, .resource_id = 1, .gauge_header = &gauge_a},
    .image_data = nullptr,
};
constinit ELEMENT_STATIC_IMAGE root_b = {
    .header = {.element_type = ELEMENT_TYPE_STATIC_IMAGE, .resource_id = 2, .gauge_header = &gauge_b},
    .image_data = nullptr,
};
// StandardRoutines takes entry 0 as the root, so the root element must stand first.
ELEMENT_HEADER* const list_a[] = {&root_a.header, nullptr};
ELEMENT_HEADER* const list_b[] = {&root_b.header, nullptr};

// A parent with an empty box and no children is enough, since the test is about which list is
// handed over and when.
constinit MOUSERECT mouse_a[] = {
    mouse_parent({0, 0, 0, 0}, 0),
    mouse_end_parent(),
    mouse_end_list(),
};

using RoutinesA = StandardRoutines<&gauge_a, mouse_a, KillOrder::mouse_first>;
using RoutinesB = StandardRoutines<&gauge_b, nullptr, KillOrder::elements_first>;

// The mouse list reaches this gauge through RoutinesA's template argument; the header itself does
// not name it.
constinit GAUGEHDR gauge_a = {
    .version = GAUGE_HEADER_VERSION_610,
    .gauge_name = "A",
    .elements_list = list_a,
    .query_routine = RoutinesA::query,
    .install_routine = RoutinesA::install,
    .initialize_routine = RoutinesA::initialize,
    .update_routine = RoutinesA::update,
    .generate_routine = RoutinesA::generate,
    .draw_routine = RoutinesA::draw,
    .kill_routine = RoutinesA::kill,
};
// With a null MouseList, kill takes its first branch, so the KillOrder given to RoutinesB has no
// effect.
constinit GAUGEHDR gauge_b = {
    .version = GAUGE_HEADER_VERSION_700,
    .gauge_name = "B",
    .elements_list = list_b,
    .query_routine = RoutinesB::query,
    .install_routine = RoutinesB::install,
    .initialize_routine = RoutinesB::initialize,
    .update_routine = RoutinesB::update,
    .generate_routine = RoutinesB::generate,
    .draw_routine = RoutinesB::draw,
    .kill_routine = RoutinesB::kill,
};

// root_a starts with a null image_data, so install can pass on a size only by reading it after
// element_list_install.
TEST(StandardRoutines, Version610GaugeHandsItsRootAndMouseListToTheHost) {
    ImportTable.panels.import_ptr = fake::reset();
    expect_standard_lifecycle(&gauge_a, {
        .root = &root_a.header,
        .mouse_list = MouseListRelease::before_elements,
        .mouse_rect = mouse_a,
        .installed_size = {147, 83},
        .generate_value = 0xC0FFEEu,
    });
}

// No mouse-list call is expected at either end of this gauge's life.
TEST(StandardRoutines, Version700GaugeLeavesTheMouseListToItsHeader) {
    ImportTable.panels.import_ptr = fake::reset();
    expect_standard_lifecycle(&gauge_b, {
        .root = &root_b.header,
        .mouse_list = MouseListRelease::none,
        .generate_value = 0xC0FFEEu,
    });
}

}  // namespace
