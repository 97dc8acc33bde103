/*
 * Gives the host a constant-initialized import record to fill, and two empty hooks.
 */
#include "layout_checks.h"
#include "module_exports.h"

extern "C" {
constinit GAUGESIMPORT ImportTable = {
    .panels = {IMPORT_ID_PANELS, nullptr},
    .end = {0, nullptr},
};
}

void GAUGE_CALL module_init_empty() {}
void GAUGE_CALL module_deinit_empty() {}
