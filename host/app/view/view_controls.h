#pragma once

// The live window's keys, its zoom steps and where its snapshots go: the parts
// of the window's behaviour that do not need a window.

#include <filesystem>
#include <span>
#include <string>

namespace host::view {

struct KeyHelp {
    const char* key;
    const char* does;
};

// What the F1 overlay lists, in this order.
// clang-format off
inline constexpr KeyHelp VIEW_KEYS[] = {
    {"A", "click areas on / off"},
    {"S", "snapshot PNG beside the panel file"},
    {"P", "pause / go on"},
    {"N", "one panel cycle while paused"},
    {"+  -", "zoom in / out"},
    {"R", "load the modules again"},
    {"F1", "this help on / off"},
    {"Tab", "to the value box and back"},
    {"Enter", "value box: set ID=VALUE, or VALUE for the selected variable"},
    {"Up  Down", "value box: nudge the selected variable by 1 (Shift: 100)"},
    {"click", "panel: what the simulator does; failure list: switch a failure"},
    {"Q", "close (writes the recording first)"},
};
// clang-format on

// The zoom steps of + and -.
inline constexpr double ZOOM_STEPS[] = {0.5, 1, 1.5, 2, 3, 4, 6, 8};

// The next step up (direction 1) or down (-1) from `zoom`, which need not be a
// step itself; the ends hold.
double next_zoom(double zoom, int direction);

// The zoom at most `wanted` at which a panel of `width` x `height` pixels
// fits in `room_width` x `room_height`: `wanted` itself when it fits, else the
// largest step that does, else the smallest step.
double zoom_to_fit(double wanted, int width, int height, int room_width, int room_height);

// The first of PANEL-view-1.EXT, PANEL-view-2.EXT, ... beside the panel file
// that does not exist yet, so that no snapshot or recording overwrites another.
std::filesystem::path numbered_beside(const std::filesystem::path& panel_file,
                                      const std::string& extension);

}  // namespace host::view
