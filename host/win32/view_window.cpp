/*
 * Runs the live panel's window: creates it with its side controls, then handles messages until it
 * is destroyed. Timer messages, thinned by the pacer, become ticks: take the feed, run a cycle
 * unless paused, and every few ticks look for changed files. A cycle, a reload or a taken click
 * ends in after_change, which brings the controls, the picture and the status bar up to date. The
 * window procedures are plain functions and find the view through one global pointer, set before
 * the window is created and cleared when the message loop ends.
 */
#include "view_window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>

#include "command_support.h"
#include "feed.h"
#include "panel_pointer.h"
#include "png_file.h"
#include "text_format.h"
#include "view_controls.h"
#include "view_window_state.h"
#include "watched_variables.h"

namespace host::view {

// A shape missing from the table gets the arrow. These are the system's shared cursors, so the
// caller must not destroy them.
HCURSOR system_cursor(CursorShape shape) {
    // clang-format off
    static const struct {
        CursorShape shape;
        LPCSTR id;
    } CURSORS[] = {
        {CursorShape::arrow,      IDC_ARROW},
        {CursorShape::up_arrow,   IDC_UPARROW},
        {CursorShape::up_down,    IDC_SIZENS},
        {CursorShape::left_right, IDC_SIZEWE},
        {CursorShape::hand,       IDC_HAND},
        {CursorShape::cross,      IDC_CROSS},
        {CursorShape::move,       IDC_SIZEALL},
    };
    // clang-format on
    for (const auto& cursor : CURSORS) {
        if (cursor.shape == shape) return LoadCursorA(nullptr, cursor.id);
    }
    return LoadCursorA(nullptr, IDC_ARROW);
}

std::string window_text(HWND w) {
    const int n = GetWindowTextLengthA(w);
    // One character more than the length, because GetWindowTextA writes a closing zero; the resize
    // below cuts it off again.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(w, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

// Without a window the size is 0 by 0, so the layout code can calculate with it unchecked.
designer::PixelSize ViewWindow::panel_pixels() const {
    const PanelWindow* w = live.window();
    return w != nullptr ? live.panel().image_size(*w) : designer::PixelSize{0, 0};
}

RECT ViewWindow::panel_rect() const {
    const designer::PixelSize p = panel_pixels();
    return {0, 0, std::max(MIN_PANEL_WIDTH, static_cast<int>(std::lround(p.width * zoom))),
            static_cast<int>(std::lround(p.height * zoom))};
}

// The part of panel_rect that shows: it stops one MARGIN before split_x, and that gap is the
// splitter.
RECT ViewWindow::panel_area() const {
    RECT r = panel_rect();
    r.right = std::min<LONG>(r.right, split_x - MARGIN);
    return r;
}

// The lower limit keeps room for the side pane beside a panel that is very low or missing.
int ViewWindow::client_height() const {
    return std::max(MIN_CLIENT_HEIGHT, static_cast<int>(panel_rect().bottom)) + STATUS_HEIGHT;
}

// The live panel's own errors come before the last cycle's. Of three, the first is shown, followed
// by "(and 2 more)".
std::string ViewWindow::error_line() const {
    if (!live.errors().empty()) {
        std::string line = live.errors().front();
        if (live.errors().size() > 1)
            line += " (and " + std::to_string(live.errors().size() - 1) + " more)";
        return line;
    }
    return cycle_error;
}

// An error takes the whole line; otherwise the state, zoom, recording, feed and last message are
// strung together in that order.
std::string ViewWindow::status_line() const {
    if (std::string e = error_line(); !e.empty()) return e;
    std::string s =
        paused ? "paused (N: one cycle)" : "running at " + format_double(options.rate) + "/s";
    s += "   zoom " + format_double(zoom);
    if (recorder) s += "   recording " + record_file.filename().string();
    if (options.feed) s += "   " + options.feed->status_line();
    if (!message.empty()) s += "   " + message;
    return s + "   F1: keys";
}

void ViewWindow::update_title() {
    std::string title = "panelhost view - " + options.shown_file.filename().string();
    if (std::string e = error_line(); !e.empty()) title += " - " + e;
    // This runs after each cycle, so the title is set just when it differs, which spares the
    // caption a redraw each time.
    if (window_text(hwnd) != title) SetWindowTextA(hwnd, title.c_str());
}

void ViewWindow::invalidate_status() {
    RECT r;
    GetClientRect(hwnd, &r);
    // Just the strip at the bottom is marked; the panel above it need not be painted again.
    r.top = r.bottom - STATUS_HEIGHT;
    InvalidateRect(hwnd, &r, FALSE);
    update_title();
}

// The text stays in the status bar until another message replaces it or it is cleared.
void ViewWindow::say(const std::string& text) {
    message = text;
    invalidate_status();
}

// Stacks the side pane from top to bottom: variables, value box, check boxes in rows, events in
// the height that is left. The pane's width follows from split_x and the client area. labels_y
// repeats the same vertical sums, so a height changed here must be changed there too.
void ViewWindow::place_controls() {
    RECT client;
    GetClientRect(hwnd, &client);
    const int x = side_x();
    side_width = std::max<int>(SIDE_MIN_WIDTH, client.right - x - MARGIN);
    const int list_top = MARGIN + LABEL_HEIGHT;
    MoveWindow(variables, x, list_top, side_width, 200, TRUE);
    MoveWindow(value_box, x, list_top + 204, side_width, 22, TRUE);
    const int checks_top = list_top + 204 + 26 + LABEL_HEIGHT;
    const size_t per_row = checks_per_row();
    // The row is shared out evenly over the pane's width; the 4 pixels taken off below keep
    // neighbouring boxes apart.
    const int check_width = side_width / static_cast<int>(per_row);
    for (size_t i = 0; i < failure_boxes.size(); ++i) {
        const int col = static_cast<int>(i % per_row);
        const int row = static_cast<int>(i / per_row);
        MoveWindow(failure_boxes[i], x + col * check_width, checks_top + row * CHECK_HEIGHT,
                   check_width - 4, CHECK_HEIGHT - 2, TRUE);
    }
    // Rounded up: 7 boxes at 3 per row make (7 + 2) / 3 = 3 rows.
    const int rows =
        static_cast<int>((failure_boxes.size() + checks_per_row() - 1) / checks_per_row());
    // One row is kept free even without failures, so the label above it has its place.
    const int events_top = checks_top + std::max(1, rows) * CHECK_HEIGHT + LABEL_HEIGHT;
    const int events_height =
        std::max(60, static_cast<int>(client.bottom) - STATUS_HEIGHT - MARGIN - events_top);
    MoveWindow(events, x, events_top, side_width, events_height, TRUE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Fits the window to the panel: lowers the zoom if the screen is too small, puts the splitter at
// the panel's right edge, and sizes the window around both. This undoes a splitter position the
// user dragged to, so it is meant for a new zoom or panel size, not for each cycle.
void ViewWindow::layout() {
    // What the screen holds around the client area: the frame, the margins and
    // the narrowest side pane beside the panel, the status bar under it.
    RECT work{0, 0, 1600, 1200};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame{0, 0, 0, 0};
    const DWORD style = GetWindowLongA(hwnd, GWL_STYLE),
                ex_style = GetWindowLongA(hwnd, GWL_EXSTYLE);
    // Starting from an empty rectangle, this yields the size of the frame, title and menu bar
    // alone.
    AdjustWindowRectEx(&frame, style, TRUE, ex_style);
    const int room_width = (work.right - work.left) - (frame.right - frame.left);
    const int room_height = (work.bottom - work.top) - (frame.bottom - frame.top);
    const designer::PixelSize p = panel_pixels();
    const double wanted = zoom;
    zoom = zoom_to_fit(zoom, p.width, p.height, room_width - 2 * MARGIN - SIDE_MIN_WIDTH,
                       room_height - STATUS_HEIGHT);
    // zoom_to_fit may have lowered the zoom; the message names the one asked for.
    if (zoom < wanted) say("zoom " + format_double(wanted) + " is larger than the screen holds");
    split_x = panel_rect().right + MARGIN;
    // std::clamp needs an upper bound no smaller than the lower one, hence the inner max when the
    // screen leaves too little room.
    side_width = std::clamp(side_width, SIDE_MIN_WIDTH,
                            std::max(SIDE_MIN_WIDTH, room_width - split_x - MARGIN));
    RECT want{0, 0, split_x + side_width + MARGIN, client_height()};
    AdjustWindowRectEx(&want, style, TRUE, ex_style);
    SetWindowPos(hwnd, nullptr, 0, 0, want.right - want.left, want.bottom - want.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos brings a WM_SIZE, and with it place_controls, just when the size changes; the
    // splitter may have moved without that.
    place_controls();
}

// The pointer is taken as the middle of the gap, which reaches from split_x - MARGIN to split_x,
// so half a margin is added. The window keeps its size, and place_controls gives the side pane
// what remains.
void ViewWindow::drag_splitter(int cx) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The panel keeps room for a corner of it, the side pane its narrowest.
    split_x =
        std::clamp(cx + MARGIN / 2, MIN_PANEL_WIDTH / 2,
                   std::max<int>(MIN_PANEL_WIDTH / 2, client.right - MARGIN - SIDE_MIN_WIDTH));
    place_controls();
}

// The top of a label: 0 is the variables, 1 the failures, any other value the events. The sums
// must match place_controls, or the labels end up under the controls.
int ViewWindow::labels_y(int which) const {
    const int list_top = MARGIN + LABEL_HEIGHT;
    const int checks_top = list_top + 204 + 26 + LABEL_HEIGHT;
    if (which == 0) return MARGIN;
    if (which == 1) return checks_top - LABEL_HEIGHT;
    const int rows =
        static_cast<int>((failure_boxes.size() + checks_per_row() - 1) / checks_per_row());
    return checks_top + std::max(1, rows) * CHECK_HEIGHT;
}

// Draws the panel into memory and compares it with the picture on show; when size and pixels are
// equal, nothing is painted again. A drawing error goes to cycle_error.
void ViewWindow::redraw_if_changed() {
    Image now;
    if (const PanelWindow* w = live.window()) {
        if (auto e = attempt([&] { now = live.panel().draw(*w, areas); })) cycle_error = *e;
    }
    if (now.width == picture.width && now.height == picture.height && now.pixels == picture.pixels)
        return;
    const bool resized = now.width != picture.width || now.height != picture.height;
    picture = std::move(now);
    // A new size moves the splitter and the window, and place_controls then marks the whole client
    // area; with the same size, marking the panel's rectangle is enough.
    if (resized) {
        layout();
    } else {
        RECT r = panel_rect();
        InvalidateRect(hwnd, &r, FALSE);
    }
}

// Shows the warnings added since the last call. warnings_shown counts those already reported, and
// a different session object starts the count again from 0.
void ViewWindow::show_new_warnings() {
    if (&live.session() != warned_session) {  // a new session: the panel file changed
        warned_session = &live.session();
        warnings_shown = 0;
    }
    // The newest in the status bar; every one on standard error, as the other
    // commands print theirs.
    const std::vector<std::string>& all = live.session().warnings();
    if (all.size() > warnings_shown) say("warning: " + all.back());
    // Printing starts at the old count, so the count may be raised just after this.
    print_warnings(live.session(), warnings_shown);
    warnings_shown = all.size();
}

// The common end of whatever changed the session. Drawing can set cycle_error, so the status bar
// and the title, which both show it, come after redraw_if_changed.
void ViewWindow::after_change() {
    show_new_warnings();
    refresh_events();
    refresh_variables();
    refresh_failures();
    redraw_if_changed();
    invalidate_status();
}

void ViewWindow::cycle() {
    const std::string before = cycle_error;
    if (auto e = attempt([&] { live.session().run_cycles(1); })) {
        cycle_error = *e;
    } else {
        // An error thus stays in the status bar until a cycle succeeds.
        cycle_error.clear();
    }
    live.take_new_gauges();  // every gauge has run a cycle now
    if (options.after_first_cycle) {
        options.after_first_cycle(live.session());
        // Emptied after its first use, so that later cycles do not call it again.
        options.after_first_cycle = nullptr;
    }
    // The cycle is counted in the recording even when it ended in an error.
    if (recorder) recorder->cycles_ran(1);
    after_change();
}

// Brings the window in line with modules that have just been loaded again; reload_by_hand and tick
// both end here. The old error is cleared first, so that what then shows comes from the new
// modules.
void ViewWindow::reloaded(const std::string& why) {
    if (recorder)
        recorder->note("the modules were loaded again here (" + why +
                       "); a replay does not do that");
    cycle_error.clear();
    // Running, the next tick draws the new gauges; paused, each is drawn once
    // now (the others stay as they are), or it would stay blank until N.
    for (GaugeId g : live.take_new_gauges()) {
        // The loop still calls take_new_gauges when running, so the list is collected either way.
        if (!paused) continue;
        if (auto e = attempt([&] { live.session().run_gauge_cycle(g); })) cycle_error = *e;
    }
    failure_keys.clear();
    say("loaded again (" + why + ")");
    after_change();
    // The panel may need another size now, and the splitter returns to the panel's edge even if
    // the picture kept its size.
    layout();
}

void ViewWindow::reload_by_hand() {
    // The tip may describe a gauge as it was before the reload.
    hide_tip();
    live.reload();
    reloaded("R");
}

// The feed is taken even while paused, so that its status stays true; the
// values then wait in the model for the next cycle.
void ViewWindow::take_feed() {
    if (options.feed == nullptr) return;
    options.feed->poll(live.session().model());
    for (const std::string& note : options.feed->take_notes()) say(note);
    // While running, the cycle that follows in tick updates the status bar anyway.
    if (paused) invalidate_status();
}

// One step of the live loop. The feed comes before the cycle, so its values count in the same
// tick. Ticks are counted while paused as well, so changed files are still noticed then.
void ViewWindow::tick() {
    ++ticks;
    take_feed();
    if (!paused) cycle();
    if (ticks % POLL_EVERY_TICKS != 0) return;
    const std::vector<std::filesystem::path> changed = live.take_changes();
    if (changed.empty()) return;
    hide_tip();
    std::string names;
    // Two files a.dll and b.dll give "a.dll, b.dll changed" as the reason.
    for (const auto& f : changed) names += (names.empty() ? "" : ", ") + f.filename().string();
    reloaded(names + " changed");
}

// Begins a new script with the live panel's opening. At program start ticks is still 0 and nothing
// is added; on a running panel the current state is written first, so that a replay begins from
// the same values.
void ViewWindow::start_recording(const std::filesystem::path& file) {
    record_file = file;
    recorder.emplace(live.script_opening(file));
    // Started on a running panel: the variables and failures as they are now.
    if (ticks > 0) {
        for (uint32_t id : variable_ids) recorder->set(id, live.session().variable(id));
        for (uint32_t key : live.session().failures()) recorder->fail(key, true);
    }
    // The status bar says "recording FILE" from now on.
    message.clear();
    invalidate_status();
    update_record_menu();
}

// Writes the whole script from its beginning and keeps the recorder, so it can be called many
// times during one recording. Without a recorder it does nothing.
void ViewWindow::save_recording() {
    if (!recorder) return;
    std::ofstream out(record_file, std::ios::binary | std::ios::trunc);
    out << recorder->script(live.session(), live.shown_gauges());
    say(out ? "recording written: " + record_file.generic_string()
            : "cannot write " + record_file.generic_string());
}

void ViewWindow::stop_recording() {
    // Must come before the reset, which discards what was recorded.
    save_recording();
    recorder.reset();
    update_record_menu();
}

// The item says what choosing it does now.
void ViewWindow::update_record_menu() {
    HMENU bar = GetMenu(hwnd);
    if (bar == nullptr) return;
    const std::string start =
        recorder ? "Stop recording and &write " + record_file.filename().string()
                 : "Start &recording into " +
                       numbered_beside(options.shown_file, ".script").filename().string();
    // The entry keeps its id while its text changes; the WM_COMMAND handler looks at the recorder
    // to tell start from stop.
    ModifyMenuA(bar, MENU_RECORD_START, MF_BYCOMMAND | MF_STRING, MENU_RECORD_START, start.c_str());
    EnableMenuItem(bar, MENU_RECORD_SAVE, MF_BYCOMMAND | (recorder ? MF_ENABLED : MF_GRAYED));
}

// Draws the panel anew instead of saving the window, so neither the zoom nor the keys box gets
// into the file, while the click areas do if they are switched on.
void ViewWindow::snapshot() {
    const PanelWindow* w = live.window();
    if (w == nullptr) return;
    const std::filesystem::path file = numbered_beside(options.shown_file, ".png");
    // Drawing and writing share one attempt, so a failure of either ends up as the message.
    const auto problem =
        attempt([&] { write_png(file.generic_string(), live.panel().draw(*w, areas)); });
    say(problem ? *problem : "snapshot " + file.generic_string());
}

// layout may cut the new zoom down to what the screen holds. Going from 2 to 3 on a screen that
// holds 2 leaves zoom at 2, and the comparison with the old value then tells the user so.
void ViewWindow::zoom_by(int direction) {
    const double before = zoom;
    zoom = next_zoom(zoom, direction);
    message.clear();  // the status bar shows the zoom
    layout();
    if (direction > 0 && zoom <= before) say("the screen holds no larger zoom");
    invalidate_status();
}

// The recording is written while the session and the window still exist; destroying the window
// posts the message that ends the loop.
void ViewWindow::quit() {
    save_recording();
    DestroyWindow(hwnd);
}

// Handles a key pressed outside the value box, and the menu entries that stand for a key. True
// means the key is used up and must not be passed on. Letters arrive as capitals whether or not
// Shift is held.
bool ViewWindow::panel_key(WPARAM key) {
    switch (key) {
        case 'A':
            areas = !areas;
            redraw_if_changed();
            return true;
        case 'S':
            snapshot();
            return true;
        case 'P':
            paused = !paused;
            invalidate_status();
            return true;
        case 'N':
            // A running panel ignores the key but still counts it as handled.
            if (paused) cycle();
            return true;
        case 'R':
            reload_by_hand();
            return true;
        case 'Q':
            quit();
            return true;
        case VK_F1:
            keys_shown = !keys_shown;
            // The box covers panel, labels and background alike, so the whole client area is
            // painted again when it comes or goes.
            InvalidateRect(hwnd, nullptr, FALSE);
            return true;
        case VK_ADD:
        case VK_OEM_PLUS:
            zoom_by(1);
            return true;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            zoom_by(-1);
            return true;
        case VK_TAB:
            SetFocus(value_box);
            select_value_box();
            return true;
        case VK_UP:
            // GetKeyState is negative while the key is down; Shift makes the step a large one.
            nudge(1, GetKeyState(VK_SHIFT) < 0);
            return true;
        case VK_DOWN:
            nudge(-1, GetKeyState(VK_SHIFT) < 0);
            return true;
        default:
            return false;
    }
}

// The keys the value box gives up. Others return false and reach the edit control, so that typing
// a Q there does not quit.
bool ViewWindow::value_box_key(WPARAM key) {
    switch (key) {
        case VK_RETURN:
            apply_value_box();
            return true;
        case VK_TAB:
        case VK_ESCAPE:
            SetFocus(hwnd);
            return true;
        case VK_UP:
        case VK_DOWN:
        case VK_F1:
            return panel_key(key);
        default:
            return false;
    }
}

// Turns a client position into a panel pixel, the reverse of how paint_panel scales: at zoom 1.5,
// x = 4 gives 2.67 and so pixel 2. The splitter and what lies right of it give nothing. The lower
// edge is not tested, so a point under the picture still gives a pixel.
std::optional<designer::PixelPoint> ViewWindow::panel_pixel(int cx, int cy) const {
    if (live.window() == nullptr || cx < 0 || cy < 0 || cx >= panel_area().right)
        return std::nullopt;
    return designer::PixelPoint{static_cast<int32_t>(std::floor(cx / zoom)),
                                static_cast<int32_t>(std::floor(cy / zoom))};
}

void ViewWindow::hover(int cx, int cy) {
    const auto pixel = panel_pixel(cx, cy);
    // A pixel is returned just when there is a window, so the dereference needs no test of its
    // own; off the panel, a default PointerAt stands in.
    const PointerAt at = pixel ? pointer_at(live, *live.window(), *pixel) : PointerAt{};
    over_panel = at.on_panel;
    cursor = at.cursor;
    SetCursor(system_cursor(cursor));
    if (at.tooltip.empty()) {
        hide_tip();
    } else if (at.tooltip != shown_tip) {
        POINT screen{cx, cy};
        ClientToScreen(hwnd, &screen);
        show_tip(at.tooltip, screen);
    }
}

// Passes a press on to the panel and records it if a gauge took it. The pointer is looked up
// before the press, because the press may change what lies there.
void ViewWindow::click(int cx, int cy) {
    // Takes the focus out of the value box, so that the next key acts on the panel.
    SetFocus(hwnd);
    const auto pixel = panel_pixel(cx, cy);
    if (!pixel) return;
    const PointerAt at = pointer_at(live, *live.window(), *pixel);
    std::string error;
    const bool taken = press_at(live, *live.window(), *pixel, error);
    if (!error.empty()) cycle_error = error;
    if (taken && recorder && at.info.gauge >= 0)
        recorder->click(live.session().gauge_name(at.info.gauge), at.info.x, at.info.y);
    if (taken) after_change();
}

// Sizes the tip to its text, measured in the font it is painted with. The 10 and 6 pixels added
// leave the border that tip_proc's text offset of 5 and 3 expects.
void ViewWindow::show_tip(const std::string& text, POINT screen) {
    shown_tip = text;
    SetWindowTextA(tip, text.c_str());
    HDC dc = GetDC(tip);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
    // Set off from the pointer so that it does not cover the spot, and shown without taking the
    // focus from the main window.
    SetWindowPos(tip, HWND_TOPMOST, screen.x + 12, screen.y + 20, size.cx + 10, size.cy + 6,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(tip, nullptr, TRUE);
}

void ViewWindow::hide_tip() {
    // An empty shown_tip stands for a hidden tip, so calling this on each mouse move costs almost
    // nothing.
    if (shown_tip.empty()) return;
    shown_tip.clear();
    ShowWindow(tip, SW_HIDE);
}

namespace {

// The steady clock does not jump when the system's time is set, which would upset the pacing.
double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* const MAIN_CLASS = "PanelhostView";
const char* const TIP_CLASS = "PanelhostViewTip";

// Just one view can be open at a time, since both window procedures find it here.
ViewWindow* the_view = nullptr;

// Paints the tip from its own window text, which show_tip sets beforehand.
LRESULT CALLBACK tip_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_PAINT && the_view != nullptr) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r;
        GetClientRect(w, &r);
        HBRUSH fill = CreateSolidBrush(RGB(255, 255, 225));
        FillRect(dc, &r, fill);
        DeleteObject(fill);
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        HGDIOBJ old = SelectObject(dc, the_view->font);
        SetBkMode(dc, TRANSPARENT);
        const std::string text = window_text(w);
        TextOutA(dc, 5, 3, text.c_str(), static_cast<int>(text.size()));
        SelectObject(dc, old);
        EndPaint(w, &ps);
        return 0;
    }
    // A click on the tip must not make it the active window.
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcA(w, message, wp, lp);
}

// The menu entries that do what a key does over the panel (the key is in their text).
struct MenuKey {
    int menu;
    WPARAM key;
};
// clang-format off
constexpr MenuKey KEYED_MENU_ENTRIES[] = {
    {MENU_SNAPSHOT, 'S'},
    {MENU_RELOAD,   'R'},
    {MENU_AREAS,    'A'},
    {MENU_PAUSE,    'P'},
    {MENU_KEYS,     VK_F1},
};
// clang-format on

LRESULT handle(ViewWindow* v, HWND w, UINT message, WPARAM wp, LPARAM lp);

// No exception may cross back into the window system: what went wrong goes to
// the status bar, and the window stays.
LRESULT CALLBACK main_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    ViewWindow* v = the_view;
    // Messages sent while CreateWindowExA is still running arrive before hwnd is stored, when the
    // controls do not exist yet; they get the default treatment.
    if (v == nullptr || v->hwnd != w) return DefWindowProcA(w, message, wp, lp);
    std::optional<LRESULT> result;
    if (auto e = attempt([&] { result = handle(v, w, message, wp, lp); })) {
        v->cycle_error = *e;
        v->invalidate_status();
        return 0;
    }
    // Set whenever attempt reports no error, since handle returns a value on each path.
    return *result;
}

// A case that returns has dealt with the message; one that breaks leaves it to the system's
// default handling.
LRESULT handle(ViewWindow* v, HWND w, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        case WM_PAINT:
            v->on_paint();
            return 0;
        case WM_ERASEBKGND:
            // Says that the background is done, though nothing was erased: on_paint covers the
            // whole area, and erasing first would flicker.
            return 1;
        case WM_TIMER:
            // The timer may fire more often than a tick is due; the pacer decides by the clock.
            if (wp == TICK_TIMER && v->pacer.due(seconds_now())) v->tick();
            return 0;
        case WM_MOUSEMOVE: {
            if (v->dragging_split) {
                // The position is a signed 16-bit number: left of the window, -1 would read as
                // 65535 without the cast.
                v->drag_splitter(static_cast<short>(LOWORD(lp)));
                return 0;
            }
            // Leave tracking ends once it has reported, so it is asked for again on each move;
            // otherwise the tip could stay after the mouse has gone.
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, w, 0};
            TrackMouseEvent(&track);
            v->hover(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
            return 0;
        }
        case WM_MOUSELEAVE:
            v->hide_tip();
            v->over_panel = false;
            return 0;
        case WM_SIZE:
            v->place_controls();
            return 0;
        case WM_LBUTTONUP:
            if (v->dragging_split) {
                v->dragging_split = false;
                ReleaseCapture();
            }
            return 0;
        case WM_SETCURSOR:
            // Just the client area is handled here, so the window's borders keep their own resize
            // cursors. Returning TRUE stops the default handling from setting the class cursor
            // again. The splitter is tested before the panel.
            if (LOWORD(lp) == HTCLIENT) {
                POINT at;
                GetCursorPos(&at);
                ScreenToClient(w, &at);
                if (v->dragging_split || v->over_splitter(at.x)) {
                    SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
                    return TRUE;
                }
            }
            if (LOWORD(lp) == HTCLIENT && v->over_panel) {
                SetCursor(system_cursor(v->cursor));
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN:
            if (v->over_splitter(static_cast<short>(LOWORD(lp)))) {
                v->dragging_split = true;
                // With the mouse captured, moves and the release arrive even outside the window,
                // so a drag cannot get stuck.
                SetCapture(w);
                return 0;
            }
            v->click(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wp);
            const int code = HIWORD(wp);
            if (id == ID_VARIABLES && code == LBN_SELCHANGE) v->show_selected_value();
            // The ids from ID_FAILURE_FIRST on, 1000 of them, belong to the check boxes in the
            // order of failure_keys.
            if (id >= ID_FAILURE_FIRST && id < ID_FAILURE_FIRST + 1000 && code == BN_CLICKED) {
                v->switch_failure(static_cast<size_t>(id - ID_FAILURE_FIRST));
                // A box that kept the focus would be switched again by the space bar.
                SetFocus(w);
            }
            // Sent through panel_key, so an entry and its key do the same thing.
            for (const MenuKey& entry : KEYED_MENU_ENTRIES) {
                if (id == entry.menu) v->panel_key(entry.key);
            }
            switch (id) {
                case MENU_RECORD_START:
                    if (v->recorder) {
                        v->stop_recording();
                    } else {
                        v->start_recording(numbered_beside(v->options.shown_file, ".script"));
                    }
                    break;
                case MENU_RECORD_SAVE:
                    v->save_recording();
                    break;
                case MENU_QUIT:
                    v->quit();
                    break;
                default:
                    break;
            }
            return 0;
        }
        case WM_CLOSE:
            // Not left to the default handling, which would destroy the window without writing the
            // recording.
            v->quit();
            return 0;
        case WM_DESTROY:
            KillTimer(w, TICK_TIMER);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(w, message, wp, lp);
}

// Both popups belong to the bar once appended, and the bar goes with the window it is given to, so
// nothing has to be freed separately.
HMENU make_menu() {
    HMENU session = CreatePopupMenu();
    // Named by update_record_menu.
    AppendMenuA(session, MF_STRING, MENU_RECORD_START, "Start &recording");
    AppendMenuA(session, MF_STRING, MENU_RECORD_SAVE, "Write the recording &so far");
    AppendMenuA(session, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(session, MF_STRING, MENU_SNAPSHOT, "&Snapshot\tS");
    AppendMenuA(session, MF_STRING, MENU_RELOAD, "&Load modules again\tR");
    AppendMenuA(session, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(session, MF_STRING, MENU_QUIT, "&Quit\tQ");
    HMENU show = CreatePopupMenu();
    AppendMenuA(show, MF_STRING, MENU_AREAS, "Click &areas\tA");
    AppendMenuA(show, MF_STRING, MENU_PAUSE, "&Pause\tP");
    AppendMenuA(show, MF_STRING, MENU_KEYS, "&Keys\tF1");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(session), "&Session");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(show), "&Show");
    return bar;
}

// Makes a side control at a token size; place_controls gives it its real place. For a child window
// the menu argument carries the control's id, which comes back in WM_COMMAND.
HWND child(ViewWindow& v, const char* cls, DWORD style, int id) {
    HWND c = CreateWindowExA(WS_EX_CLIENTEDGE, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                             v.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), v.instance,
                             nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(v.font), TRUE);
    return c;
}

}  // namespace

// The process id keeps two views running at once apart. Without a temporary folder the current one
// is used. The folder is just named here, not created.
std::filesystem::path private_copies_folder() {
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = ".";
    return temp / ("panelhost-view-" + std::to_string(GetCurrentProcessId()));
}

int run_view_window(LivePanel& live, const WindowOptions& options) {
    ViewWindow v(live, options);
    the_view = &v;
    v.instance = GetModuleHandleA(nullptr);
    v.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    WNDCLASSA main_class{};
    main_class.lpfnWndProc = main_proc;
    main_class.hInstance = v.instance;
    main_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    main_class.lpszClassName = MAIN_CLASS;
    RegisterClassA(&main_class);
    WNDCLASSA tip_class{};
    tip_class.lpfnWndProc = tip_proc;
    tip_class.hInstance = v.instance;
    tip_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    tip_class.lpszClassName = TIP_CLASS;
    RegisterClassA(&tip_class);

    // WS_CLIPCHILDREN keeps on_paint's copy to the screen from covering the side controls.
    v.hwnd = CreateWindowExA(0, MAIN_CLASS, "panelhost view", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, nullptr, make_menu(),
                             v.instance, nullptr);
    if (v.hwnd == nullptr) {
        the_view = nullptr;
        throw Error{.message = "cannot open a window (is there a display?)"};
    }
    v.tip = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, TIP_CLASS, "",
                            WS_POPUP, 0, 0, 10, 10, v.hwnd, nullptr, v.instance, nullptr);
    v.variables = child(v, "LISTBOX", WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                        ID_VARIABLES);

    v.value_box = child(v, "EDIT", ES_AUTOHSCROLL, ID_VALUE_BOX);
    v.events = child(v, "LISTBOX", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, ID_EVENTS);

    v.update_record_menu();
    // Comes before the first after_change, while ticks is still 0, so that just the opening is
    // written.
    if (!options.record_file.empty()) v.start_recording(options.record_file);
    // Fills the lists for the first time and measures the variable lines; the side width below
    // depends on that measurement.
    v.after_change();
    // Wide enough at the start for the longest variable line, as far as the
    // screen allows (the splitter narrows or widens it).
    v.side_width = std::clamp(v.widest_variable + GetSystemMetrics(SM_CXVSCROLL) + 12,
                              SIDE_MIN_WIDTH, SIDE_MAX_WIDTH);
    v.layout();
    v.update_title();
    ShowWindow(v.hwnd, SW_SHOW);
    UpdateWindow(v.hwnd);
    SetFocus(v.hwnd);
    // Started last, when the controls exist and have been filled, so that the first tick finds
    // them ready.
    SetTimer(v.hwnd, TICK_TIMER, v.pacer.timer_ms(), nullptr);

    MSG msg;
    // WM_QUIT gives 0 and a failure gives -1; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The window's keys act wherever the focus is, except that the value
        // box keeps what is typed into it.
        if (msg.message == WM_KEYDOWN) {
            const bool handled =
                msg.hwnd == v.value_box ? v.value_box_key(msg.wParam) : v.panel_key(msg.wParam);
            // A handled key is not translated, so no character from it reaches the control that
            // has the focus.
            if (handled) continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    the_view = nullptr;
    return EXIT_DONE;
}

}  // namespace host::view
