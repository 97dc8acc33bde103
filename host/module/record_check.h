#pragma once

// The module's records checked before the host follows them: every pointer in
// the Linkage, the gauge headers, the element trees, their lists, failure lists,
// needle scales and mouse lists must lead into the module's mapped image, and a
// record the host writes into (a header, an element, a scale) into a writable
// part of it. Lists are followed as far as the host or the inspection reads
// them (walk_limits.h); the limits themselves are not errors here. A pointer
// that fails throws host::Error ("the child list of element #3 at 0x00000100
// lies outside the module"), without the file's name, which the caller adds.
// Function pointers are not checked: a call through a bad one is a fault the
// guard around calls into module code reports.

#include "gauge_header.h"
#include "module_memory.h"

namespace host {

// The Linkage and ImportTable records, the gauge table, each gauge header and
// its name.
void check_module_records(const ModuleMemory& memory, const LINKAGE_VIEW* linkage,
                          const GAUGESIMPORT* import_table);

// One gauge's element tree and, for a version-700 header, its mouse list.
void check_gauge_records(const ModuleMemory& memory, const GAUGEHDR* header);

// The element tree below `root` (an element the module names to the host), as
// the tree's install reads it.
void check_element_records(const ModuleMemory& memory, ELEMENT_HEADER* root);

// A mouse list a gauge hands to the host, to its end record.
void check_mouse_records(const ModuleMemory& memory, const MOUSERECT* list);

}  // namespace host
