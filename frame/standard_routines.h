#pragma once

// The seven standard routines of a gauge, instantiated once per gauge so that each
// set acts on its own gauge's root and mouse list. Every routine forwards to the
// host operation of the same stage and ignores its result.

#include "module_exports.h"

enum class KillOrder {
    elements_first,  // element_list_kill, then mouse_list_unregister
    mouse_first,     // mouse_list_unregister, then element_list_kill
};

// The gauge's header: the header itself, or a record that holds all of one
// gauge's records with its header in `header`.
inline GAUGEHDR* gauge_header_of(GAUGEHDR* header) { return header; }
template <class GaugeRecords>
GAUGEHDR* gauge_header_of(GaugeRecords* gauge) {
    return &gauge->header;
}

// Gauge: the gauge's own header, or the record holding it. MouseList: its
// rectangle list for a version-610 gauge, which install and kill hand to the
// host; null for a version-700 gauge, whose header names the list in mouse_rect
// instead.
template <auto* Gauge, MOUSERECT* MouseList, KillOrder Order>
struct StandardRoutines {
    static GAUGEHDR* header() { return gauge_header_of(Gauge); }
    static ELEMENT_HEADER* root() { return header()->elements_list[0]; }

    static void GAUGE_CALL query() { panels()->element_list_query(root()); }

    static void GAUGE_CALL install(RESOURCE_HANDLE resources) {
        panels()->element_list_install(root(), resources);
        if constexpr (MouseList != nullptr) {
            // Only now does the root's image_data refer to its installed bitmap.
            PIXPOINT* size = &as_static_image(root())->image_data->size;
            panels()->mouse_list_install(MouseList, header(), size);
            panels()->mouse_list_register(MouseList, header());
        }
    }

    static void GAUGE_CALL initialize() { panels()->element_list_initialize(root()); }
    static void GAUGE_CALL update() { panels()->element_list_update(root()); }
    static void GAUGE_CALL generate(uint32_t value) {
        panels()->element_list_generate(root(), value);
    }
    static void GAUGE_CALL draw() { panels()->element_list_plot(root()); }

    static void GAUGE_CALL kill() {
        if constexpr (MouseList == nullptr) {
            panels()->element_list_kill(root());
        } else if constexpr (Order == KillOrder::elements_first) {
            panels()->element_list_kill(root());
            panels()->mouse_list_unregister(MouseList, header());
        } else {
            panels()->mouse_list_unregister(MouseList, header());
            panels()->element_list_kill(root());
        }
    }
};
