#include "view_window.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "event_log.h"
#include "png_file.h"
#include "pointer_hints.h"
#include "scenario_recorder.h"
#include "text.h"
#include "view_controls.h"
#include "watched_variables.h"

namespace host::view {

namespace {

constexpr int MARGIN = 6;
constexpr int SIDE_WIDTH = 400;
constexpr int STATUS_HEIGHT = 22;
constexpr int LABEL_HEIGHT = 18;
constexpr int MIN_PANEL_WIDTH = 240;
constexpr int MIN_CLIENT_HEIGHT = 520;
constexpr int CHECK_WIDTH = 80;
constexpr int CHECK_HEIGHT = 20;
constexpr int CHECKS_PER_ROW = 4;
constexpr COLORREF BACKGROUND = RGB(48, 48, 52);
constexpr COLORREF STATUS_OK = RGB(220, 220, 220);
constexpr COLORREF STATUS_ERROR = RGB(255, 190, 190);
constexpr UINT_PTR TICK_TIMER = 1;
constexpr int POLL_EVERY_TICKS = 9;  // about twice a second at the simulator's rate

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

const char* const MAIN_CLASS = "PanelhostView";
const char* const TIP_CLASS = "PanelhostViewTip";

HCURSOR system_cursor(CursorShape shape) {
    LPCSTR id = IDC_ARROW;
    switch (shape) {
        case CursorShape::arrow: id = IDC_ARROW; break;
        case CursorShape::up_arrow: id = IDC_UPARROW; break;
        case CursorShape::up_down: id = IDC_SIZENS; break;
        case CursorShape::left_right: id = IDC_SIZEWE; break;
        case CursorShape::hand: id = IDC_HAND; break;
        case CursorShape::cross: id = IDC_CROSS; break;
        case CursorShape::move: id = IDC_SIZEALL; break;
    }
    return LoadCursorA(nullptr, id);
}

std::string window_text(HWND w) {
    const int n = GetWindowTextLengthA(w);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(w, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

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
    bool areas = false;
    bool paused = false;
    bool keys_shown = false;
    std::string message;      // the last thing done, for the status bar
    std::string cycle_error;  // what went wrong in the last cycle
    std::string shown_tip;
    CursorShape cursor = CursorShape::arrow;
    bool over_panel = false;
    uint64_t ticks = 0;
    size_t warnings_shown = 0;
    const Session* warned_session = nullptr;

    ViewWindow(LivePanel& l, const WindowOptions& o) : live(l), options(o), zoom(o.zoom) {}

    // --- what is shown -------------------------------------------------------

    designer::PixelSize panel_pixels() const {
        const PanelWindow* w = live.window();
        return w != nullptr ? live.panel().image_size(*w) : designer::PixelSize{0, 0};
    }
    RECT panel_rect() const {
        const designer::PixelSize p = panel_pixels();
        return {0, 0, std::max(MIN_PANEL_WIDTH, static_cast<int>(std::lround(p.width * zoom))),
                static_cast<int>(std::lround(p.height * zoom))};
    }
    int side_x() const { return panel_rect().right + MARGIN; }
    int client_height() const {
        return std::max(MIN_CLIENT_HEIGHT, static_cast<int>(panel_rect().bottom)) + STATUS_HEIGHT;
    }

    std::string error_line() const {
        if (!live.errors().empty()) {
            std::string line = live.errors().front();
            if (live.errors().size() > 1) line += " (and " + std::to_string(live.errors().size() - 1) + " more)";
            return line;
        }
        return cycle_error;
    }

    std::string status_line() const {
        if (std::string e = error_line(); !e.empty()) return e;
        std::string s = paused ? "paused (N: one cycle)" : "running at " + designer::format_double(options.rate) + "/s";
        s += "   zoom " + designer::format_double(zoom);
        if (recorder) s += "   recording " + record_file.filename().string();
        if (!message.empty()) s += "   " + message;
        return s + "   F1: keys";
    }

    // The title carries the error line too, where a task bar shows it.
    void update_title() {
        std::string title = "panelhost view - " + options.shown_file.filename().string();
        if (std::string e = error_line(); !e.empty()) title += " - " + e;
        if (window_text(hwnd) != title) SetWindowTextA(hwnd, title.c_str());
    }

    void invalidate_status() {
        RECT r;
        GetClientRect(hwnd, &r);
        r.top = r.bottom - STATUS_HEIGHT;
        InvalidateRect(hwnd, &r, FALSE);
        update_title();
    }

    void say(const std::string& text) {
        message = text;
        invalidate_status();
    }

    // --- layout ---------------------------------------------------------------

    void layout() {
        const int x = side_x();
        const int list_top = MARGIN + LABEL_HEIGHT;
        MoveWindow(variables, x, list_top, SIDE_WIDTH, 200, TRUE);
        MoveWindow(value_box, x, list_top + 204, SIDE_WIDTH, 22, TRUE);
        const int checks_top = list_top + 204 + 26 + LABEL_HEIGHT;
        for (size_t i = 0; i < failure_boxes.size(); ++i) {
            const int col = static_cast<int>(i % CHECKS_PER_ROW);
            const int row = static_cast<int>(i / CHECKS_PER_ROW);
            MoveWindow(failure_boxes[i], x + col * CHECK_WIDTH, checks_top + row * CHECK_HEIGHT, CHECK_WIDTH - 4,
                       CHECK_HEIGHT - 2, TRUE);
        }
        const int rows = static_cast<int>((failure_boxes.size() + CHECKS_PER_ROW - 1) / CHECKS_PER_ROW);
        const int events_top = checks_top + std::max(1, rows) * CHECK_HEIGHT + LABEL_HEIGHT;
        const int events_height = std::max(60, client_height() - STATUS_HEIGHT - MARGIN - events_top);
        MoveWindow(events, x, events_top, SIDE_WIDTH, events_height, TRUE);

        RECT want{0, 0, x + SIDE_WIDTH + MARGIN, client_height()};
        AdjustWindowRectEx(&want, GetWindowLongA(hwnd, GWL_STYLE), TRUE, GetWindowLongA(hwnd, GWL_EXSTYLE));
        SetWindowPos(hwnd, nullptr, 0, 0, want.right - want.left, want.bottom - want.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd, nullptr, TRUE);
    }

    int labels_y(int which) const {
        const int list_top = MARGIN + LABEL_HEIGHT;
        const int checks_top = list_top + 204 + 26 + LABEL_HEIGHT;
        if (which == 0) return MARGIN;
        if (which == 1) return checks_top - LABEL_HEIGHT;
        const int rows = static_cast<int>((failure_boxes.size() + CHECKS_PER_ROW - 1) / CHECKS_PER_ROW);
        return checks_top + std::max(1, rows) * CHECK_HEIGHT;
    }

    // --- the side pane ----------------------------------------------------------

    void refresh_variables() {
        const std::vector<uint32_t> ids = watched_variables(live.session());
        if (ids != variable_ids) {
            variable_ids = ids;
            variable_lines.clear();
            SendMessageA(variables, LB_RESETCONTENT, 0, 0);
        }
        for (size_t i = 0; i < variable_ids.size(); ++i) {
            const std::string line =
                variable_line(variable_ids[i], live.session().variable(variable_ids[i]), live.session().model());
            if (i < variable_lines.size() && variable_lines[i] == line) continue;
            const auto index = static_cast<WPARAM>(i);
            if (i < variable_lines.size()) {
                const LRESULT selected = SendMessageA(variables, LB_GETCURSEL, 0, 0);
                SendMessageA(variables, LB_DELETESTRING, index, 0);
                SendMessageA(variables, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(line.c_str()));
                if (selected == static_cast<LRESULT>(i)) SendMessageA(variables, LB_SETCURSEL, index, 0);
                variable_lines[i] = line;
            } else {
                SendMessageA(variables, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
                variable_lines.push_back(line);
            }
        }
    }

    void refresh_failures() {
        const std::vector<uint32_t> keys = watched_failures(live.session());
        if (keys != failure_keys) {
            for (HWND b : failure_boxes) DestroyWindow(b);
            failure_boxes.clear();
            failure_keys = keys;
            for (size_t i = 0; i < keys.size(); ++i) {
                const std::string label = "fail " + std::to_string(keys[i]);
                HWND b = CreateWindowExA(0, "BUTTON", label.c_str(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0,
                                         CHECK_WIDTH, CHECK_HEIGHT, hwnd,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(ID_FAILURE_FIRST + i)), instance,
                                         nullptr);
                SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
                failure_boxes.push_back(b);
            }
            layout();
        }
        for (size_t i = 0; i < failure_keys.size(); ++i) {
            const bool on = live.session().failures().count(failure_keys[i]) > 0;
            SendMessageA(failure_boxes[i], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }

    void refresh_events() {
        const std::vector<uint32_t> sent = live.session().events_since_last_check();
        if (sent.empty()) return;
        log.add(sent, live.session().model());
        SendMessageA(events, LB_RESETCONTENT, 0, 0);
        for (const std::string& line : log.newest_first()) {
            SendMessageA(events, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
    }

    std::optional<uint32_t> selected_variable() const {
        const LRESULT i = SendMessageA(variables, LB_GETCURSEL, 0, 0);
        if (i == LB_ERR || static_cast<size_t>(i) >= variable_ids.size()) return std::nullopt;
        return variable_ids[static_cast<size_t>(i)];
    }

    void select_variable(uint32_t id) {
        const auto it = std::find(variable_ids.begin(), variable_ids.end(), id);
        if (it == variable_ids.end()) return;
        SendMessageA(variables, LB_SETCURSEL, static_cast<WPARAM>(it - variable_ids.begin()), 0);
    }

    void show_selected_value() {
        if (const auto id = selected_variable()) {
            const std::string text = designer::format_double(live.session().variable(*id));
            SetWindowTextA(value_box, text.c_str());
        }
    }

    void set_variable(uint32_t id, double value) {
        live.session().set_variable(id, value);
        if (recorder) recorder->set(id, value);
        say(variable_line(id, value, live.session().model()));
        refresh_variables();
        select_variable(id);
    }

    void apply_value_box() {
        const std::string typed = window_text(value_box);
        const auto edit = parse_variable_edit(typed);
        if (!edit) {
            say("not a value: '" + typed + "' (VALUE, or ID=VALUE)");
            return;
        }
        const std::optional<uint32_t> id = edit->id ? edit->id : selected_variable();
        if (!id) {
            say("no variable selected: type ID=VALUE");
            return;
        }
        set_variable(*id, edit->value);
        SetWindowTextA(value_box, "");
    }

    void nudge(int direction, bool large) {
        const auto id = selected_variable();
        if (!id) {
            say("select a variable to nudge");
            return;
        }
        set_variable(*id, nudged(live.session().variable(*id), direction, large));
        show_selected_value();
    }

    void switch_failure(size_t index) {
        if (index >= failure_keys.size()) return;
        const uint32_t key = failure_keys[index];
        const bool on = SendMessageA(failure_boxes[index], BM_GETCHECK, 0, 0) == BST_CHECKED;
        live.session().set_failure(key, on);
        if (recorder) recorder->fail(key, on);
        say("failure " + std::to_string(key) + (on ? " on" : " off"));
    }

    // --- running ------------------------------------------------------------------

    void redraw_if_changed() {
        Image now;
        if (const PanelWindow* w = live.window()) {
            if (auto e = attempt([&] { now = live.panel().draw(*w, areas); })) cycle_error = *e;
        }
        if (now.width == picture.width && now.height == picture.height && now.pixels == picture.pixels) return;
        const bool resized = now.width != picture.width || now.height != picture.height;
        picture = std::move(now);
        if (resized) {
            layout();
        } else {
            RECT r = panel_rect();
            InvalidateRect(hwnd, &r, FALSE);
        }
    }

    // A warning of the host (a missing bitmap or font, a routine that did not
    // reach it) is shown once as it comes.
    void show_new_warnings() {
        if (&live.session() != warned_session) {  // a new session: the panel file changed
            warned_session = &live.session();
            warnings_shown = 0;
        }
        const std::vector<std::string>& all = live.session().warnings();
        if (all.size() > warnings_shown) say("warning: " + all.back());
        warnings_shown = all.size();
    }

    void after_change() {
        show_new_warnings();
        refresh_events();
        refresh_variables();
        refresh_failures();
        redraw_if_changed();
        invalidate_status();
    }

    void cycle() {
        const std::string before = cycle_error;
        if (auto e = attempt([&] { live.session().run_cycles(1); })) {
            cycle_error = *e;
        } else {
            cycle_error.clear();
        }
        if (recorder) recorder->cycles_ran(1);
        after_change();
    }

    // What the window does once modules were loaded again: the gauges are new,
    // so are their variables, failures and pictures.
    void reloaded(const std::string& why) {
        if (recorder) recorder->note("the modules were loaded again here (" + why + "); a replay does not do that");
        cycle_error.clear();
        failure_keys.clear();
        say("loaded again (" + why + ")");
        after_change();
        layout();
    }

    void reload_by_hand() {
        hide_tip();
        live.reload();
        reloaded("R");
    }

    void tick() {
        ++ticks;
        if (!paused) cycle();
        if (ticks % POLL_EVERY_TICKS != 0) return;
        const std::vector<std::filesystem::path> changed = live.take_changes();
        if (changed.empty()) return;
        hide_tip();
        std::string names;
        for (const auto& f : changed) names += (names.empty() ? "" : ", ") + f.filename().string();
        reloaded(names + " changed");
    }

    // --- recording ------------------------------------------------------------------

    void start_recording(const std::filesystem::path& file) {
        record_file = file;
        recorder.emplace(live.script_opening(file));
        // Started on a running panel: the variables and failures as they are now.
        if (ticks > 0) {
            for (uint32_t id : variable_ids) recorder->set(id, live.session().variable(id));
            for (uint32_t key : live.session().failures()) recorder->fail(key, true);
        }
        say("recording started");
    }

    void save_recording() {
        if (!recorder) return;
        std::ofstream out(record_file, std::ios::binary | std::ios::trunc);
        out << recorder->script(live.session(), live.shown_gauges());
        say(out ? "recording written: " + record_file.generic_string()
                : "cannot write " + record_file.generic_string());
    }

    // --- keys and mouse ------------------------------------------------------------

    void snapshot() {
        const PanelWindow* w = live.window();
        if (w == nullptr) return;
        const std::filesystem::path file = numbered_beside(options.shown_file, ".png");
        const auto problem = attempt([&] { write_png(file.string(), live.panel().draw(*w, areas)); });
        say(problem ? *problem : "snapshot " + file.generic_string());
    }

    void zoom_by(int direction) {
        zoom = next_zoom(zoom, direction);
        layout();
        say("zoom " + designer::format_double(zoom));
    }

    void quit() {
        save_recording();
        DestroyWindow(hwnd);
    }

    // The window's own keys, wherever the focus is except in the value box.
    bool panel_key(WPARAM key) {
        switch (key) {
            case 'A': areas = !areas; redraw_if_changed(); return true;
            case 'S': snapshot(); return true;
            case 'P': paused = !paused; invalidate_status(); return true;
            case 'N':
                if (paused) cycle();
                return true;
            case 'R': reload_by_hand(); return true;
            case 'Q': quit(); return true;
            case VK_F1:
                keys_shown = !keys_shown;
                InvalidateRect(hwnd, nullptr, FALSE);
                return true;
            case VK_ADD:
            case VK_OEM_PLUS: zoom_by(1); return true;
            case VK_SUBTRACT:
            case VK_OEM_MINUS: zoom_by(-1); return true;
            case VK_TAB: SetFocus(value_box); return true;
            case VK_UP: nudge(1, GetKeyState(VK_SHIFT) < 0); return true;
            case VK_DOWN: nudge(-1, GetKeyState(VK_SHIFT) < 0); return true;
            default: return false;
        }
    }

    bool value_box_key(WPARAM key) {
        switch (key) {
            case VK_RETURN: apply_value_box(); return true;
            case VK_UP: nudge(1, GetKeyState(VK_SHIFT) < 0); return true;
            case VK_DOWN: nudge(-1, GetKeyState(VK_SHIFT) < 0); return true;
            case VK_TAB:
            case VK_ESCAPE: SetFocus(hwnd); return true;
            case VK_F1: return panel_key(key);
            default: return false;
        }
    }

    // The session point under a client pixel, when it is on the panel.
    std::optional<std::pair<double, double>> session_point(int cx, int cy) const {
        const PanelWindow* w = live.window();
        if (w == nullptr || cx < 0 || cy < 0) return std::nullopt;
        const designer::PixelSize p = panel_pixels();
        const int px = static_cast<int>(std::floor(cx / zoom));
        const int py = static_cast<int>(std::floor(cy / zoom));
        if (px >= p.width || py >= p.height) return std::nullopt;
        return live.panel().session_point(*w, {px, py});
    }

    void hover(int cx, int cy) {
        PointInfo info;
        const auto at = session_point(cx, cy);
        over_panel = at.has_value();
        if (at) info = live.session().at_point(at->first, at->second);
        cursor = cursor_shape(info.gauge >= 0 ? info.cursor : -1);
        SetCursor(system_cursor(cursor));
        const std::string text = info.gauge >= 0 ? tooltip_text(info.help_id, live.session().model()) : "";
        if (text.empty()) {
            hide_tip();
        } else if (text != shown_tip) {
            POINT screen{cx, cy};
            ClientToScreen(hwnd, &screen);
            show_tip(text, screen);
        }
    }

    void click(int cx, int cy) {
        SetFocus(hwnd);
        const auto at = session_point(cx, cy);
        if (!at) return;
        const PointInfo info = live.session().at_point(at->first, at->second);
        bool taken = false;
        if (auto e = attempt([&] { taken = live.session().click(at->first, at->second); })) cycle_error = *e;
        if (taken && recorder && info.gauge >= 0) recorder->click(live.session().gauge_name(info.gauge), info.x, info.y);
        if (taken) after_change();
    }

    void show_tip(const std::string& text, POINT screen) {
        shown_tip = text;
        SetWindowTextA(tip, text.c_str());
        HDC dc = GetDC(tip);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(tip, dc);
        SetWindowPos(tip, HWND_TOPMOST, screen.x + 12, screen.y + 20, size.cx + 10, size.cy + 6,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(tip, nullptr, TRUE);
    }

    void hide_tip() {
        if (shown_tip.empty()) return;
        shown_tip.clear();
        ShowWindow(tip, SW_HIDE);
    }

    // --- painting ----------------------------------------------------------------------

    void paint_panel(HDC dc) const {
        const RECT area = panel_rect();
        if (picture.width <= 0 || picture.height <= 0) return;
        // Premultiplied pixels over the window's background, as Windows' BGRX.
        std::vector<uint32_t> bgrx(picture.pixels.size());
        const unsigned br = GetRValue(BACKGROUND), bg = GetGValue(BACKGROUND), bb = GetBValue(BACKGROUND);
        for (size_t i = 0; i < bgrx.size(); ++i) {
            const Pixel p = picture.pixels[i];
            const unsigned rest = 255u - p.a;
            const unsigned r = p.r + (br * rest + 127) / 255;
            const unsigned g = p.g + (bg * rest + 127) / 255;
            const unsigned b = p.b + (bb * rest + 127) / 255;
            bgrx[i] = (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = picture.width;
        info.bmiHeader.biHeight = -picture.height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, COLORONCOLOR);  // nearest pixel, as clicks map
        StretchDIBits(dc, 0, 0, static_cast<int>(std::lround(picture.width * zoom)),
                      static_cast<int>(std::lround(picture.height * zoom)), 0, 0, picture.width, picture.height,
                      bgrx.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        (void)area;
    }

    void paint_keys(HDC dc) const {
        if (!keys_shown) return;
        RECT box{MARGIN * 2, MARGIN * 2, MARGIN * 2 + 430, MARGIN * 2 + 24 + 18 * static_cast<int>(std::size(VIEW_KEYS))};
        HBRUSH fill = CreateSolidBrush(RGB(250, 250, 235));
        FillRect(dc, &box, fill);
        DeleteObject(fill);
        FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));
        int y = box.top + 6;
        TextOutA(dc, box.left + 8, y, "Keys", 4);
        y += 18;
        for (const KeyHelp& k : VIEW_KEYS) {
            TextOutA(dc, box.left + 8, y, k.key, static_cast<int>(std::strlen(k.key)));
            TextOutA(dc, box.left + 90, y, k.does, static_cast<int>(std::strlen(k.does)));
            y += 18;
        }
    }

    void paint(HDC dc, const RECT& client) const {
        HBRUSH back = CreateSolidBrush(BACKGROUND);
        FillRect(dc, &client, back);
        DeleteObject(back);
        HGDIOBJ old_font = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        paint_panel(dc);
        SetTextColor(dc, RGB(230, 230, 230));
        const char* labels[] = {"Variables (Tab: value box, Enter: set, Up/Down: nudge)", "Failures",
                                "Events sent, newest first"};
        for (int i = 0; i < 3; ++i) {
            TextOutA(dc, side_x(), labels_y(i), labels[i], static_cast<int>(std::strlen(labels[i])));
        }
        paint_keys(dc);
        RECT status{0, client.bottom - STATUS_HEIGHT, client.right, client.bottom};
        const bool error = !error_line().empty();
        HBRUSH bar = CreateSolidBrush(error ? STATUS_ERROR : STATUS_OK);
        FillRect(dc, &status, bar);
        DeleteObject(bar);
        SetTextColor(dc, RGB(0, 0, 0));
        const std::string line = status_line();
        RECT text = status;
        text.left += MARGIN;
        DrawTextA(dc, line.c_str(), static_cast<int>(line.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        SelectObject(dc, old_font);
    }

    void on_paint() {
        PAINTSTRUCT ps;
        HDC screen = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        // Drawn off screen first, so that the panel never flickers.
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(dc, bitmap);
        paint(dc, client);
        BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        EndPaint(hwnd, &ps);
    }
};

ViewWindow* the_view = nullptr;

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
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcA(w, message, wp, lp);
}

LRESULT handle(ViewWindow* v, HWND w, UINT message, WPARAM wp, LPARAM lp);

// No exception may cross back into the window system: what went wrong goes to
// the status bar, and the window stays.
LRESULT CALLBACK main_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    ViewWindow* v = the_view;
    if (v == nullptr || v->hwnd != w) return DefWindowProcA(w, message, wp, lp);
    std::optional<LRESULT> result;
    if (auto e = attempt([&] { result = handle(v, w, message, wp, lp); })) {
        v->cycle_error = *e;
        v->invalidate_status();
        return 0;
    }
    return *result;
}

LRESULT handle(ViewWindow* v, HWND w, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        case WM_PAINT: v->on_paint(); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_TIMER:
            if (wp == TICK_TIMER) v->tick();
            return 0;
        case WM_MOUSEMOVE: {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, w, 0};
            TrackMouseEvent(&track);
            v->hover(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
            return 0;
        }
        case WM_MOUSELEAVE: v->hide_tip(); v->over_panel = false; return 0;
        case WM_SETCURSOR:
            if (LOWORD(lp) == HTCLIENT && v->over_panel) {
                SetCursor(system_cursor(v->cursor));
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN: v->click(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))); return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wp);
            const int code = HIWORD(wp);
            if (id == ID_VARIABLES && code == LBN_SELCHANGE) v->show_selected_value();
            if (id >= ID_FAILURE_FIRST && id < ID_FAILURE_FIRST + 1000 && code == BN_CLICKED) {
                v->switch_failure(static_cast<size_t>(id - ID_FAILURE_FIRST));
                SetFocus(w);
            }
            switch (id) {
                case MENU_RECORD_START: v->start_recording(numbered_beside(v->options.shown_file, ".script")); break;
                case MENU_RECORD_SAVE: v->save_recording(); break;
                case MENU_SNAPSHOT: v->panel_key('S'); break;
                case MENU_RELOAD: v->panel_key('R'); break;
                case MENU_AREAS: v->panel_key('A'); break;
                case MENU_PAUSE: v->panel_key('P'); break;
                case MENU_KEYS: v->panel_key(VK_F1); break;
                case MENU_QUIT: v->quit(); break;
                default: break;
            }
            return 0;
        }
        case WM_CLOSE: v->quit(); return 0;
        case WM_DESTROY:
            KillTimer(w, TICK_TIMER);
            PostQuitMessage(0);
            return 0;
        default: break;
    }
    return DefWindowProcA(w, message, wp, lp);
}

HMENU make_menu() {
    HMENU session = CreatePopupMenu();
    AppendMenuA(session, MF_STRING, MENU_RECORD_START, "Start &recording");
    AppendMenuA(session, MF_STRING, MENU_RECORD_SAVE, "&Write the recording");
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

HWND child(ViewWindow& v, const char* cls, DWORD style, int id) {
    HWND c = CreateWindowExA(WS_EX_CLIENTEDGE, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, v.hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), v.instance, nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(v.font), TRUE);
    return c;
}

}  // namespace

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

    v.hwnd = CreateWindowExA(0, MAIN_CLASS, "panelhost view", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                             CW_USEDEFAULT, 800, 600, nullptr, make_menu(), v.instance, nullptr);
    if (v.hwnd == nullptr) {
        the_view = nullptr;
        throw Error{.message = "cannot open a window (is there a display?)"};
    }
    v.tip = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, TIP_CLASS, "", WS_POPUP, 0, 0, 10,
                            10, v.hwnd, nullptr, v.instance, nullptr);
    v.variables = child(v, "LISTBOX", WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, ID_VARIABLES);
    SendMessageA(v.variables, LB_SETHORIZONTALEXTENT, 900, 0);  // the model file's long names
    v.value_box = child(v, "EDIT", ES_AUTOHSCROLL, ID_VALUE_BOX);
    v.events = child(v, "LISTBOX", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, ID_EVENTS);

    if (!options.record_file.empty()) v.start_recording(options.record_file);
    v.after_change();
    v.layout();
    v.update_title();
    ShowWindow(v.hwnd, SW_SHOW);
    UpdateWindow(v.hwnd);
    SetFocus(v.hwnd);
    SetTimer(v.hwnd, TICK_TIMER, static_cast<UINT>(std::max(1.0, std::round(1000.0 / options.rate))), nullptr);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The window's keys act wherever the focus is, except that the value
        // box keeps what is typed into it.
        if (msg.message == WM_KEYDOWN) {
            const bool handled = msg.hwnd == v.value_box ? v.value_box_key(msg.wParam) : v.panel_key(msg.wParam);
            if (handled) continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    the_view = nullptr;
    return EXIT_DONE;
}

}  // namespace host::view
