#pragma once

// The host's function table. Modules reach every host operation through it, by
// position; the entries the modules do not use are named padding.

#include <cstdint>

#include "basic_types.h"
#include "calling_convention.h"
#include "elements.h"
#include "gauge_header.h"
#include "module_var.h"
#include "mouse_rect.h"

// Results are the host's; no module tests them.
using ElementListOperation = int32_t(GAUGE_CALL*)(ELEMENT_HEADER* root);
using ElementListInstall = int32_t(GAUGE_CALL*)(ELEMENT_HEADER* root, RESOURCE_HANDLE resources);
using ElementListGenerate = int32_t(GAUGE_CALL*)(ELEMENT_HEADER* root, uint32_t value);
using MouseListInstall = int32_t(GAUGE_CALL*)(MOUSERECT* list, GAUGEHDR* gauge,
                                              PIXPOINT* size);
using MouseListOperation = int32_t(GAUGE_CALL*)(MOUSERECT* list, GAUGEHDR* gauge);
using LookupVar = int32_t(GAUGE_CALL*)(MODULE_VAR* var);

struct PANELS {
    ElementListOperation element_list_query;       // nothing the modules rely on
    ElementListInstall element_list_install;       // loads bitmaps; fills image_data and text
    ElementListOperation element_list_initialize;  // nothing the modules rely on
    ElementListOperation element_list_update;      // refreshes variables, calls callbacks
    ElementListGenerate element_list_generate;     // composes the gauge image
    ElementListOperation element_list_plot;        // draws it
    void* unused_after_plot;
    ElementListOperation element_list_kill;        // releases what install took
    MouseListInstall mouse_list_install;           // prepares a list for the gauge's size
    MouseListOperation mouse_list_register;        // clicks on the list take effect
    MouseListOperation mouse_list_unregister;      // clicks stop
    void* unused_after_mouse[5];
    LookupVar lookup_var;                          // var_value current at once
};

// Modules find each operation by its place in the table.
static_assert(offsetof(PANELS, element_list_query) == 0 * sizeof(void*));
static_assert(offsetof(PANELS, element_list_plot) == 5 * sizeof(void*));
static_assert(offsetof(PANELS, element_list_kill) == 7 * sizeof(void*));
static_assert(offsetof(PANELS, mouse_list_unregister) == 10 * sizeof(void*));
static_assert(offsetof(PANELS, lookup_var) == 16 * sizeof(void*));
