#pragma once

// The records a module exports and the gauge header that describes each gauge.

#include <cstddef>
#include <cstdint>

#include "basic_types.h"
#include "calling_convention.h"
#include "elements.h"
#include "mouse_rect.h"

using GaugeRoutine = void(GAUGE_CALL*)();
using GaugeInstallRoutine = void(GAUGE_CALL*)(RESOURCE_HANDLE resources);
using GaugeGenerateRoutine = void(GAUGE_CALL*)(uint32_t value);
using ModuleHook = void(GAUGE_CALL*)();

enum : uint32_t {
    GAUGE_HEADER_VERSION_610 = 610,  // driven through the seven routines
    GAUGE_HEADER_VERSION_700 = 700,  // also names its mouse list in mouse_rect
};

struct GAUGEHDR {
    uint32_t version;
    const char* gauge_name;              // the name the panel configuration places
    ELEMENT_HEADER* const* elements_list;  // exactly one root, then null
    GaugeRoutine query_routine;
    GaugeInstallRoutine install_routine;
    GaugeRoutine initialize_routine;
    GaugeRoutine update_routine;
    GaugeGenerateRoutine generate_routine;
    GaugeRoutine draw_routine;
    GaugeRoutine kill_routine;
    uint32_t reserved;
    uint32_t size_x_mm;  // default width on the panel
    // host-owned
    void* host_data;            // the host's record of the placed gauge
    uint32_t host_reserved[3];  // free for the host
    MOUSERECT* mouse_rect;      // version 700 only: the gauge's mouse list
    uint32_t host_reserved_after[2];
};

constexpr uint32_t LINKAGE_MODULE_ID = 0x13;

// The exported Linkage record. Its gauge table is inline, so its length depends on
// the module: one header pointer per gauge, then null.
template <std::size_t GaugeCount>
struct GAUGESLINKAGE {
    uint32_t module_id;  // LINKAGE_MODULE_ID
    ModuleHook module_init;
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
