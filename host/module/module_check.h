#pragma once

// The checks a file must pass before the host calls anything in it, and the
// gauge table lookups. Every message names the file.

#include <string>
#include <vector>

#include "gauge_header.h"
#include "module_platform.h"
#include "walk_limits.h"

namespace host {

// Returns when the loaded file is a gauge module the host can drive; otherwise
// throws Error naming the file and saying why not.
void check_module(const std::string& path, const OpenedModule& module);

// Opens the file and checks it; a refused file is let go before the Error
// leaves.
OpenedModule open_checked_module(ModulePlatform& platform, const std::string& path);

// The ImportTable entry that receives the host's table, or null.
IMPORT_ENTRY* panels_entry(GAUGESIMPORT* imports);

std::vector<GAUGEHDR*> gauge_table(const LINKAGE_VIEW* linkage);
std::vector<std::string> gauge_names(const LINKAGE_VIEW* linkage);
GAUGEHDR* find_gauge(const LINKAGE_VIEW* linkage, const std::string& name);

// "FILE has no gauge "NAME"; its gauges are "A", "B"".
std::string unknown_gauge_message(const std::string& path, const LINKAGE_VIEW* linkage,
                                  const std::string& name);

}  // namespace host
