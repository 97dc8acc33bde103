#pragma once

// The live window's state and what it does, shared by the files that make up
// the window: view_window.cpp (the window, its messages, keys, mouse, running,
// reloading, recording), view_side_pane.cpp (variables, failures, events) and
// view_painting.cpp (the panel, the keys overlay, the status bar).

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cycle_pacer.h"
#include "event_log.h"
#include "live_panel.h"
#include "pointer_hints.h"
#include "scenario_recorder.h"
#include "view_window.h"

namespace host::view {

inline constexpr int MARGIN = 6;
inline constexpr int SIDE_MIN_WIDTH = 300;  // the side pane, however its splitter is dragged
inline constexpr int SIDE_MAX_WIDTH = 900;  // at the start, for the longest variable line
inline constexpr int STATUS_HEIGHT = 22;
inline constexpr int LABEL_HEIGHT = 18;
inline constexpr int MIN_PANEL_WIDTH = 240;
inline constexpr int MIN_CLIENT_HEIGHT = 520;
inline constexpr int CHECK_WIDTH = 200;  // "20 engine instruments"
inline constexpr int CHECK_HEIGHT = 20;
inline constexpr COLORREF BACKGROUND = RGB(48, 48, 52);
inline constexpr COLORREF STATUS_OK = RGB(220, 220, 220);
inline constexpr COLORREF STATUS_ERROR = RGB(255, 190, 190);
inline constexpr UINT_PTR TICK_TIMER = 1;
inline constexpr int POLL_EVERY_TICKS = 9;  // about twice a second at the simulator's rate

enum ControlId : int {
    ID_VARIABLES = 101,
    ID_VALUE_BOX,
    ID_EVENTS,
    ID_FAILURE_FIRST = 1000,
    MENU_RECORD_START = 2001,
    MENU_RECORD_SAVE,
    MENU_SNAPSHOT,
    MENU_RELOAD,
    MENU_AREAS,
    MENU_PAUSE,
    MENU_KEYS,
    MENU_QUIT,
};

HCURSOR system_cursor(CursorShape shape);
std::string window_text(HWND w);

struct ViewWindow {
    LivePanel& live;
    WindowOptions options;
    HINSTANCE instance = nullptr;
    HWND hwnd = nullptr;
    HWND variables = nullptr;
    HWND value_box = nullptr;
    HWND events = nullptr;
    HWND tip = nullptr;
    HFONT font = nullptr;
    std::vector<HWND> failure_boxes;
    std::vector<uint32_t> failure_keys;
    std::vector<uint32_t> variable_ids;
    std::vector<std::string> variable_lines;
    EventLog log;
    std::optional<ScenarioRecorder> recorder;
    std::filesystem::path record_file;
    Image picture;
    double zoom = 1;
    int split_x = 0;  // the side pane's left edge; the splitter is the margin before it
    int side_width = SIDE_MIN_WIDTH;
    int widest_variable = 0;  // pixels of the longest variable line
    bool dragging_split = false;
    bool areas = false;
    bool paused = false;
    bool keys_shown = false;
    std::string message;      // the last thing done, for the status bar
    std::string cycle_error;  // what went wrong in the last cycle
    std::string shown_tip;
    CursorShape cursor = CursorShape::arrow;
    bool over_panel = false;
    CyclePacer pacer;
    uint64_t ticks = 0;
    size_t warnings_shown = 0;
    const Session* warned_session = nullptr;

    ViewWindow(LivePanel& l, const WindowOptions& o)
        : live(l), options(o), zoom(o.zoom), pacer(o.rate) {}

    // What is shown
    designer::PixelSize panel_pixels() const;
    // The panel's pixels at the zoom, at least MIN_PANEL_WIDTH wide.
    RECT panel_rect() const;
    // Where the panel is shown: left of the splitter.
    RECT panel_area() const;
    int side_x() const { return split_x; }
    bool over_splitter(int cx) const { return cx >= split_x - MARGIN && cx < split_x; }
    // As many failure check boxes to a row as the side pane holds, at least one.
    size_t checks_per_row() const {
        return static_cast<size_t>(std::max(1, side_width / CHECK_WIDTH));
    }
    int client_height() const;
    std::string error_line() const;
    std::string status_line() const;

    // The title carries the error line too, where a task bar shows it.
    void update_title();
    void invalidate_status();
    void say(const std::string& text);

    // Layout
    // The window sized to the panel at the zoom (the zoom clamped to what the
    // screen holds) and the side pane beside it.
    void layout();
    // The side pane's controls, from the splitter to the window's right edge.
    void place_controls();
    void drag_splitter(int cx);
    int labels_y(int which) const;

    // The side pane (view_side_pane.cpp)
    void refresh_variables();
    void refresh_failures();
    void refresh_events();
    std::optional<uint32_t> selected_variable() const;
    void select_variable(uint32_t id);
    void put_in_value_box(const std::string& text);
    void select_value_box();
    void show_selected_value();
    void set_variable(uint32_t id, double value);
    void apply_value_box();
    void nudge(int direction, bool large);
    void switch_failure(size_t index);

    // Running
    void take_feed();
    void redraw_if_changed();

    // A warning of the host (a missing bitmap or font, a routine that did not
    // reach it) is shown once as it comes.
    void show_new_warnings();
    void after_change();
    void cycle();

    // What the window does once modules were loaded again: the gauges are new,
    // so are their variables, failures and pictures.
    void reloaded(const std::string& why);
    void reload_by_hand();
    void tick();

    // Recording
    void start_recording(const std::filesystem::path& file);
    void save_recording();
    void stop_recording();
    void update_record_menu();

    // Keys and mouse
    void snapshot();
    void zoom_by(int direction);
    void quit();

    // The window's own keys, wherever the focus is except in the value box.
    bool panel_key(WPARAM key);
    bool value_box_key(WPARAM key);

    // The panel pixel under a client pixel, when there is a panel.
    std::optional<designer::PixelPoint> panel_pixel(int cx, int cy) const;
    void hover(int cx, int cy);
    void click(int cx, int cy);
    void show_tip(const std::string& text, POINT screen);
    void hide_tip();

    // Painting (view_painting.cpp)
    void paint_panel(HDC dc) const;
    void paint_keys(HDC dc) const;
    void paint(HDC dc, const RECT& client) const;
    void on_paint();
};

}  // namespace host::view
