#pragma once

// The records a module exports and the gauge header that describes each gauge.

#include <cstddef>
#include <cstdint>

#include "basic_types.h"
#include "calling_convention.h"
#include "elements.h"
#include "mouse_rect.h"

// The gauge routines. The host calls them from its one panel thread, in the
// order query, install, initialize, then update, generate and draw once per panel
// cycle, and kill last. Each hands the gauge's root to the host operation of the
// same stage and ignores its result; none returns anything.
using GaugeRoutine = void(GAUGE_CALL*)();
using GaugeInstallRoutine = void(GAUGE_CALL*)(RESOURCE_HANDLE resources);
using GaugeGenerateRoutine = void(GAUGE_CALL*)(uint32_t value);
// module_init and module_deinit: no arguments, no result.
using ModuleHook = void(GAUGE_CALL*)();

enum : uint32_t {
    GAUGE_HEADER_VERSION_610 = 610,  // driven through the seven routines
    GAUGE_HEADER_VERSION_700 = 700,  // also names its mouse list in mouse_rect
};

// A gauge, as the panel configuration places it by name. Every element of the
// gauge points back at its header, and the mouse list operations take it as the
// gauge's identity.
struct GAUGEHDR {
    uint32_t version;                      // GAUGE_HEADER_VERSION_*: layout and callback slots
    const char* gauge_name;                // the name the panel configuration places
    ELEMENT_HEADER* const* elements_list;  // exactly one root, a static image, then null
    // Called once after the gauge is placed: element_list_query (root).
    GaugeRoutine query_routine;
    // Called once after query with the module's own instance as `resources`:
    // element_list_install (root, resources); a version-610 gauge then installs
    // and registers its mouse list with the size of the root's installed bitmap,
    // read only after element_list_install has returned.
    GaugeInstallRoutine install_routine;
    // Called once after install: element_list_initialize (root).
    GaugeRoutine initialize_routine;
    // Called every panel cycle: element_list_update (root), which refreshes the
    // variables and calls the element callbacks. A gauge's own update routine may
    // first compute the values its callbacks read.
    GaugeRoutine update_routine;
    // Called every panel cycle after update: element_list_generate (root, value),
    // the value passed on unchanged.
    GaugeGenerateRoutine generate_routine;
    // Called every panel cycle after generate: element_list_plot (root).
    GaugeRoutine draw_routine;
    // Called once, last: element_list_kill (root); a version-610 gauge also
    // unregisters its mouse list, before or after, as its module's order says.
    GaugeRoutine kill_routine;
    uint32_t reserved;   // 0
    uint32_t size_x_mm;  // default width on the panel
    // host-owned
    void* host_data;            // the host's record of the placed gauge
    uint32_t host_reserved[3];  // free for the host
    MOUSERECT* mouse_rect;      // version 700 only: the gauge's mouse list; null in 610
    uint32_t host_reserved_after[2];
};

constexpr uint32_t LINKAGE_MODULE_ID = 0x13;

// The exported Linkage record. Its gauge table is inline, so its length depends on
// the module: one header pointer per gauge, then null.
template <std::size_t GaugeCount>
struct GAUGESLINKAGE {
    uint32_t module_id;  // LINKAGE_MODULE_ID
    // Called once by the host after it has read Linkage and filled ImportTable,
    // before any gauge routine. Empty in every module.
    ModuleHook module_init;
    // Called once by the host before it lets the module go, after every gauge's
    // kill. Empty in every module.
    ModuleHook module_deinit;
    uint32_t module_flags;
    uint32_t module_priority;
    uint32_t module_version;
    GAUGEHDR* gauge_table[GaugeCount + 1];
};

// How the host reads a Linkage whose gauge count it does not know: the fixed
// fields through this view, the table through linkage_gauge_table().
using LINKAGE_VIEW = GAUGESLINKAGE<0>;

inline GAUGEHDR* const* linkage_gauge_table(const LINKAGE_VIEW* linkage) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(linkage);
    return reinterpret_cast<GAUGEHDR* const*>(bytes + offsetof(LINKAGE_VIEW, gauge_table));
}

constexpr uint32_t IMPORT_ID_PANELS = 0x0F;

struct IMPORT_ENTRY {
    uint32_t import_id;  // 0 ends the table
    void* import_ptr;    // filled by the host
};

// The exported ImportTable record: one live entry, where the host stores the
// address of its PANELS table before it calls any gauge routine.
struct GAUGESIMPORT {
    IMPORT_ENTRY panels;
    IMPORT_ENTRY end;
};
