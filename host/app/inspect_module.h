#pragma once

// "panelhost inspect": a module's records as text or JSON, read without placing
// any gauge on a panel.

#include <string>

#include "document.h"
#include "module_platform.h"

namespace host {

// Loads and checks the file, inspects it and lets it go, as a document its
// callers add to before rendering. Throws Error with one message naming the
// file when it is not a module the host can drive.
inspect::Node inspect_module_document(ModulePlatform& platform, const std::string& path);

}  // namespace host
