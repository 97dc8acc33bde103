// The side pane: the variables the gauges read, typed into and nudged; the
// failure keys as check boxes; the events sent, newest first.

#include "view_window_state.h"

#include <algorithm>

#include "text_format.h"
#include "watched_variables.h"

namespace host::view {

// Brings the list up to date line by line: a line whose text is unchanged is left alone, so a
// running panel disturbs the list as little as possible. When the ids differ, the list is emptied
// and filled afresh. variable_ids, variable_lines and the rows of the list box share one index.
void ViewWindow::refresh_variables() {
    const std::vector<uint32_t> ids = watched_variables(live.session());
    if (ids != variable_ids) {
        variable_ids = ids;
        variable_lines.clear();
        SendMessageA(variables, LB_RESETCONTENT, 0, 0);
    }
    HDC dc = GetDC(variables);
    // A fresh device context has the system font; the widths must be measured in the font the list
    // draws with.
    HGDIOBJ old_font = SelectObject(dc, font);
    const int widest_before = widest_variable;
    for (size_t i = 0; i < variable_ids.size(); ++i) {
        const std::string line = variable_line(
            variable_ids[i], live.session().variable(variable_ids[i]), live.session().model());
        if (i < variable_lines.size() && variable_lines[i] == line) continue;
        SIZE size{};
        GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
        widest_variable = std::max(widest_variable, static_cast<int>(size.cx));
        const auto index = static_cast<WPARAM>(i);
        if (i < variable_lines.size()) {
            // A list box cannot change a row's text in place, so the row is deleted and inserted
            // again; that drops its selection, which is put back. LB_SETCURSEL sends no
            // LBN_SELCHANGE, so the value box keeps what is being typed.
            const LRESULT selected = SendMessageA(variables, LB_GETCURSEL, 0, 0);
            SendMessageA(variables, LB_DELETESTRING, index, 0);
            SendMessageA(variables, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(line.c_str()));
            if (selected == static_cast<LRESULT>(i))
                SendMessageA(variables, LB_SETCURSEL, index, 0);
            variable_lines[i] = line;
        } else {
            SendMessageA(variables, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
            variable_lines.push_back(line);
        }
    }
    SelectObject(dc, old_font);
    ReleaseDC(variables, dc);
    // A line wider than the pane scrolls sideways; none wider, no scroll bar.
    if (widest_variable != widest_before)
        SendMessageA(variables, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_variable + 8),
                     0);
}

// The boxes are made anew when the keys differ; box i belongs to failure_keys[i] and has the id
// ID_FAILURE_FIRST + i, from which switch_failure gets its index. The check marks are then set
// from the session on each call, so a failure switched by other means shows too.
void ViewWindow::refresh_failures() {
    const std::vector<uint32_t> keys = watched_failures(live.session());
    if (keys != failure_keys) {
        for (HWND b : failure_boxes) DestroyWindow(b);
        failure_boxes.clear();
        failure_keys = keys;
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string name = live.session().model().failure_name(keys[i]);
            const std::string label = std::to_string(keys[i]) + (name.empty() ? "" : " " + name);
            HWND b =
                CreateWindowExA(0, "BUTTON", label.c_str(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                0, 0, CHECK_WIDTH, CHECK_HEIGHT, hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(ID_FAILURE_FIRST + i)),
                                instance, nullptr);
            SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
            failure_boxes.push_back(b);
        }
        place_controls();
    }
    for (size_t i = 0; i < failure_keys.size(); ++i) {
        const bool on = live.session().failures().count(failure_keys[i]) > 0;
        SendMessageA(failure_boxes[i], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

// Without new events the list is not touched, which keeps its scroll position; otherwise it is
// filled again from the log.
void ViewWindow::refresh_events() {
    const std::vector<uint32_t> sent = live.session().events_since_last_check();
    if (sent.empty()) return;
    log.add(sent, live.session().model());
    SendMessageA(events, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : log.newest_first()) {
        SendMessageA(events, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
}

std::optional<uint32_t> ViewWindow::selected_variable() const {
    const LRESULT i = SendMessageA(variables, LB_GETCURSEL, 0, 0);
    // LB_ERR means that no row is selected; the bound covers a list box and an id vector that
    // differ in length.
    if (i == LB_ERR || static_cast<size_t>(i) >= variable_ids.size()) return std::nullopt;
    return variable_ids[static_cast<size_t>(i)];
}

void ViewWindow::select_variable(uint32_t id) {
    const auto it = std::find(variable_ids.begin(), variable_ids.end(), id);
    if (it == variable_ids.end()) return;
    SendMessageA(variables, LB_SETCURSEL, static_cast<WPARAM>(it - variable_ids.begin()), 0);
}

// One rule for the caret, whether a value was nudged, a variable selected or
// the box reached by Tab: the box's whole text is selected, so that what is
// typed next replaces it instead of running into it.
void ViewWindow::put_in_value_box(const std::string& text) {
    SetWindowTextA(value_box, text.c_str());
    select_value_box();
}

void ViewWindow::select_value_box() { SendMessageA(value_box, EM_SETSEL, 0, -1); }

void ViewWindow::show_selected_value() {
    if (const auto id = selected_variable())
        put_in_value_box(format_double(live.session().variable(*id)));
}

// Typed and nudged values both pass through here: into the session, then the recording, then the
// status bar. The list is refreshed before the row is selected, since the refresh can empty it.
void ViewWindow::set_variable(uint32_t id, double value) {
    live.session().set_variable(id, value);
    if (recorder) recorder->set(id, value);
    say(variable_line(id, value, live.session().model()));
    refresh_variables();
    select_variable(id);
}

void ViewWindow::apply_value_box() {
    const std::string typed = window_text(value_box);
    const auto edit = parse_variable_edit(typed);
    if (!edit) {
        say("not a value: " + in_quotes(typed) + " (VALUE, or ID=VALUE)");
        return;
    }
    // An id in the text wins over the selected row, so ID=VALUE works without a selection.
    const std::optional<uint32_t> id = edit->id ? edit->id : selected_variable();
    if (!id) {
        say("no variable selected: type ID=VALUE");
        return;
    }
    set_variable(*id, edit->value);
    // Emptied just on success; text that was refused stays in the box to be corrected.
    put_in_value_box("");
}

// Steps from the session's value, not from the box, so half-typed text has no influence; the box
// then shows the result.
void ViewWindow::nudge(int direction, bool large) {
    const auto id = selected_variable();
    if (!id) {
        say("select a variable to nudge");
        return;
    }
    set_variable(*id, nudged(live.session().variable(*id), direction, large));
    show_selected_value();
}

void ViewWindow::switch_failure(size_t index) {
    if (index >= failure_keys.size()) return;
    const uint32_t key = failure_keys[index];
    // An auto check box has already flipped when its click arrives, so its state is the one now
    // wanted.
    const bool on = SendMessageA(failure_boxes[index], BM_GETCHECK, 0, 0) == BST_CHECKED;
    live.session().set_failure(key, on);
    if (recorder) recorder->fail(key, on);
    say("failure " + std::to_string(key) + (on ? " on" : " off"));
}

}  // namespace host::view
