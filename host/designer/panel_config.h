#pragma once
// The simulator's panel configuration (panel.cfg), the part of it the host reads:
// the window titles, each window's size_mm and its gauge placements.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace designer {

// Sizes and positions beyond this are typing errors, and would make the host
// allocate window images of gigabytes.
inline constexpr int32_t max_panel_units = 16384;

struct SizeMm {
    int32_t width;
    int32_t height;
};

// One "gaugeNN=module!Gauge Name, x, y[, width[, height]]" line.
struct GaugePlacement {
    std::string module;      // file name without ".gau" (module_as_written)
    std::string gauge_name;  // the text after '!', inner spaces kept, ends trimmed
    int32_t x;               // panel units (pixels of the window image)
    int32_t y;
    std::optional<int32_t> width;   // drawn width; none keeps the bitmap's size
    std::optional<int32_t> height;  // only with a width
    uint32_t number;                // NN of gaugeNN
    int line;                       // file line, so the host can name it in its own errors
};

// background_color=red,green,blue: what shows where no gauge is drawn.
struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// A window key the host does not interpret (position, visible, ident, ...),
// kept as written.
struct WindowSetting {
    std::string key;    // lower case
    std::string value;  // trimmed
    int line;
};

struct PanelWindow {
    uint32_t number;    // NN of [WindowNN]
    std::string title;  // windowNN of [Window Titles]; empty if none
    std::optional<SizeMm> size_mm;
    std::optional<Rgb> background_color;        // none: transparent
    std::vector<GaugePlacement> gauges;         // in file order
    std::vector<WindowSetting> other_settings;  // in file order
    int line;                                   // the section header's line
};

struct ConfigWarning {
    int line;
    std::string message;  // without the location
};

struct PanelConfig {
    std::vector<PanelWindow> windows;  // in the order of their sections
    // What the file does that a user would not expect, each with its line: a
    // section whose name looks like a misspelt [WindowNN], whose gauges are not read.
    std::vector<ConfigWarning> warnings;
};

// Whether a section name that is not [WindowNN] looks meant as one ("Windw01",
// "Window 01", "Windows02", "window1a"): its letters are at most two edits from
// "window" and a digit follows them.
bool looks_like_a_window_section(std::string_view name);
// The same for a window's key that is not gaugeNN ("guage01", "gauge 01",
// "gauge_02", "gauge1a"), whose gauge would be dropped unread.
bool looks_like_a_gauge_key(std::string_view key);

// source_name is what errors call the file ("panel.cfg"). A syntax error throws
// host::Error with the file, the line and EXIT_USAGE.
PanelConfig parse_panel_config(std::string_view text, std::string_view source_name);
// Reads and parses a file; errors name it as given. A file that cannot be read
// throws host::Error with EXIT_FAILED.
PanelConfig load_panel_config(const std::filesystem::path& file);

// "no window 7 (the windows are 0, 1)": what a window asked for by a number the
// panel does not have is called, with the numbers it has; "no window" when none
// was asked for.
std::string no_window_text(std::optional<uint32_t> asked, const std::vector<uint32_t>& numbers);
std::vector<uint32_t> window_numbers(const PanelConfig& config);

// A module name is a file name in the gauges folder and never a way out of it:
// not empty, not "." or "..", without a slash, backslash or colon, without control
// characters (a NUL would end the name early where the file is opened).
bool is_plain_module_name(std::string_view module);

// The module a gauge line names: as written, less a ".gau" (in any case) the
// user wrote too, since the host adds it to find the file ("climb.gau" is "climb").
std::string module_as_written(std::string_view written);

// Where the host finds a module: GAUGES_DIR/module.gau. The host chooses the
// folder (panelhost: --gauges DIR, else "gauges" beside the program).
std::filesystem::path gauge_module_path(const std::filesystem::path& gauges_dir,
                                        std::string_view module);

}  // namespace designer
