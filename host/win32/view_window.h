#pragma once

// The live panel window of `panelhost view`: the panel drawn as it runs, clicked
// and hovered as in the simulator, with a side pane of the variables, failures
// and events behind it, a status bar, hot reload and recording.

#include <filesystem>

#include "live_panel.h"
#include "window_options.h"

namespace host::view {

// Where this process keeps its private copies of the module files.
std::filesystem::path private_copies_folder();

// Opens the window and runs it until it is closed; returns the exit code.
int run_view_window(LivePanel& live, const WindowOptions& options);

}  // namespace host::view
