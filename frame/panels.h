#pragma once

// The host's function table. Modules reach every host operation through it, by
// position; the entries the modules do not use are named padding.
//
// What the host promises a module, and what it asks of one, for every entry:
//
// - One thread. The host calls every hook, gauge routine and callback from its
//   one panel thread, one call at a time, and never while another call into the
//   module is still running except for the callbacks an operation makes (below).
//   A module calls the table only from inside such a call, on that thread. No
//   module needs a lock or starts a thread.
// - Each gauge's own operations. The element-list operations take the gauge's
//   root element (elements_list[0] of its header), the mouse-list operations its
//   GAUGEHDR: that is how the host knows the gauge. They are meant to be called
//   from that gauge's own routine of the same stage (gauge_header.h), with its
//   own root. The host serves the gauge whose routine is running: a call naming
//   another gauge does nothing, and a step a routine left out (install, update,
//   generate, plot, kill) the host does itself once the routine returns.
// - Results are the host's. Every operation returns 0 and no module tests it;
//   no exception of the host's ever reaches module code. An operation the host
//   cannot complete for the gauge (a bitmap it cannot use) ends the routine that
//   called it: the module does not see the operation return.
// - Records. A module's records (headers, element trees, scales, failure lists,
//   mouse lists, free-standing MODULE_VARs) are its static data and stay where
//   they are as long as the module is loaded; the host reads them whenever it
//   runs the gauge, and writes only their host-owned words. A module may change
//   its own words between calls (IMAGE_HIDDEN in image_flags); the host reads
//   them as they are when it next needs them.
// - Lifetimes. image_data (an icon's follows its picture at every update) and a
//   string's text are the host's from element_list_install until
//   element_list_kill: valid in between, null after. A pointer the module hands
//   the host for one call (the size of mouse_list_install, the MODULE_VAR of
//   lookup_var) is used during that call only and not kept; the root is kept
//   and read from install until kill, the mouse list from register until
//   unregister.
// - From a callback. An element callback runs inside element_list_update, a
//   mouse function between panel cycles, outside every routine. Either may call
//   lookup_var, and read and write its own module's words; neither may call
//   the element-list or mouse-list operations, which belong to the routines.

#include <cstdint>

#include "basic_types.h"
#include "calling_convention.h"
#include "elements.h"
#include "gauge_header.h"
#include "module_var.h"
#include "mouse_rect.h"

// Every operation's result is the host's: 0, which no module tests.
using ElementListOperation = int32_t(GAUGE_CALL*)(ELEMENT_HEADER* root);
using ElementListInstall = int32_t(GAUGE_CALL*)(ELEMENT_HEADER* root, RESOURCE_HANDLE resources);
using ElementListGenerate = int32_t(GAUGE_CALL*)(ELEMENT_HEADER* root, uint32_t value);
using MouseListInstall = int32_t(GAUGE_CALL*)(MOUSERECT* list, GAUGEHDR* gauge,
                                              PIXPOINT* size);
using MouseListOperation = int32_t(GAUGE_CALL*)(MOUSERECT* list, GAUGEHDR* gauge);
using LookupVar = int32_t(GAUGE_CALL*)(MODULE_VAR* var);

struct PANELS {
    // From query_routine, once, before install. Nothing the modules rely on.
    ElementListOperation element_list_query;
    // From install_routine, once, with the module's own resource handle as the
    // routine got it. Loads every element's bitmap by resource_id and fills the
    // root static image's image_data, whose pixel size the routine may read as
    // soon as this returns (a version-610 gauge sizes its mouse list by it).
    // Gives every string element its text buffer, empty and of max_chars + 1
    // bytes (for max_chars below 2^20), before its first callback. Installing a gauge again
    // first lets go of what the last install took.
    ElementListInstall element_list_install;
    // From initialize_routine, once, after install. Nothing the modules rely on.
    ElementListOperation element_list_initialize;
    // From update_routine, every panel cycle. For each element, in tree order
    // (parents before their children): refreshes its source_var values that
    // have an id (var_old the value before), calls its callback from the slot
    // of the header's version (elements.h) and applies the result. A routine
    // may compute what its callbacks read before it calls this.
    ElementListOperation element_list_update;
    // From generate_routine, every cycle after update, with the routine's value
    // passed on unchanged. Composes the gauge image.
    ElementListGenerate element_list_generate;
    // From draw_routine, every cycle after generate. Draws the image.
    ElementListOperation element_list_plot;
    void* unused_after_plot;
    // From kill_routine, once, last. Releases what install took: every
    // image_data and text is null when it returns.
    ElementListOperation element_list_kill;
    // From a version-610 install_routine, after element_list_install, with the
    // gauge's pixel size (read during the call). Checks the list and prepares it
    // for that size; a version-700 header's mouse_rect the host installs itself.
    MouseListInstall mouse_list_install;
    // From a version-610 install_routine, after mouse_list_install. From now on
    // a click in one of the list's rectangles sends its event_id or calls its
    // mouse_function (mouse_rect.h); the host reads the list on every click
    // until unregister, or until the gauge is killed.
    MouseListOperation mouse_list_register;
    // From kill_routine, before or after element_list_kill. Clicks stop.
    MouseListOperation mouse_list_unregister;
    void* unused_after_mouse[5];
    // From any routine or callback, any number of times, with no call before
    // it. Stores the variable's current value in var_value (var_old the value
    // before), readable as a double as soon as this returns; id 0 reads 0.
    LookupVar lookup_var;
};

// Modules find each operation by its place in the table.
static_assert(offsetof(PANELS, element_list_query) == 0 * sizeof(void*));
static_assert(offsetof(PANELS, element_list_plot) == 5 * sizeof(void*));
static_assert(offsetof(PANELS, element_list_kill) == 7 * sizeof(void*));
static_assert(offsetof(PANELS, mouse_list_unregister) == 10 * sizeof(void*));
static_assert(offsetof(PANELS, lookup_var) == 16 * sizeof(void*));
