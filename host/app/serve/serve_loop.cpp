/*
 * Runs a panel for its browsers on the calling thread. Each pass waits for browser events until
 * the next cycle is due, handles them, runs the cycle if its time has come, and now and then looks
 * for changed files; when the panel may look different, errors are told and pictures published.
 * The watchers here remember which window each browser asked for, while PanelStreams tracks what
 * each was sent, so the two are changed together on joining, leaving and a new panel. A failed
 * cycle does not end the loop: its error is kept as text.
 */
#include "serve_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "panel_config.h"
#include "panel_pointer.h"
#include "text_message.h"

namespace host::serve {

namespace {

using Clock = std::chrono::steady_clock;

// How often the panel's files are looked at for a rebuild (as the window does).
constexpr auto FILE_POLL = std::chrono::milliseconds(500);

// Holds the panel, server and events by reference, so they must outlive it; the settings are
// copied.
class ServeLoop {
public:
    ServeLoop(view::LivePanel& live, WebServer& server, ClientEvents& events,
              const ServeSettings& settings)
        : live_(live), server_(server), events_(events), settings_(settings), streams_(server) {}

    int run();

private:
    struct Watcher {
        // Kept as asked, empty for no number, so that the window can be looked up again when a new
        // panel has its windows elsewhere.
        std::optional<uint32_t> asked;  // ?window=N
        size_t window = 0;              // its place in the panel's windows
    };

    std::optional<size_t> window_index(std::optional<uint32_t> number) const;
    std::string no_window(std::optional<uint32_t> number) const;
    void join(ClientId client, std::optional<uint32_t> asked);
    void leave(ClientId client);
    // Whether the panel may look different now.
    bool take(ClientId client, const BrowserMessage& message);
    void cycle();
    bool take_file_changes();
    void publish();
    std::vector<std::string> errors() const;
    void tell_errors();

    view::LivePanel& live_;
    WebServer& server_;
    ClientEvents& events_;
    ServeSettings settings_;
    PanelStreams streams_;
    std::map<ClientId, Watcher> watchers_;
    std::map<size_t, Image> pictures_;
    std::string cycle_error_;
    std::vector<std::string> told_;
    // Tells only whether the session is still the one whose warnings were counted.
    const Session* warned_session_ = nullptr;
    size_t warnings_told_ = 0;
};

std::optional<size_t> ServeLoop::window_index(std::optional<uint32_t> number) const {
    const std::vector<PanelWindow>& windows = live_.panel().windows();
    if (!number) {
        const PanelWindow* shown = live_.window();
        if (shown == nullptr) return std::nullopt;
        // The place comes from pointer subtraction, so the shown window must be an element of this
        // same vector.
        return static_cast<size_t>(shown - windows.data());
    }
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].number == number) return i;
    }
    return std::nullopt;
}

std::string ServeLoop::no_window(std::optional<uint32_t> number) const {
    return settings_.shown_file + ": " +
           designer::no_window_text(number, live_.panel().window_numbers());
}

void ServeLoop::join(ClientId client, std::optional<uint32_t> asked) {
    const std::optional<size_t> index = window_index(asked);
    if (!index) {
        // A refused browser never becomes a watcher, so messages it still sends are ignored in
        // take.
        server_.refuse(client, refused_message(no_window(asked)));
        return;
    }
    watchers_[client] = {asked, *index};
    const PanelWindow& w = live_.panel().windows()[*index];
    const designer::PixelSize size = live_.panel().image_size(w);
    std::string title = "panelhost serve - " + settings_.shown_file;
    if (w.number) title += " - window " + std::to_string(*w.number);
    // Sent before the streams know the browser, since joining them may send a frame at once and
    // the page needs its title and size first.
    server_.send_text(client, hello_message(title, w.number, size.width, size.height, errors()));
    streams_.join(client, *index);
    // A window no one watched has no picture yet, or an old one.
    publish();
}

void ServeLoop::leave(ClientId client) {
    watchers_.erase(client);
    streams_.leave(client);
}

bool ServeLoop::take(ClientId client, const BrowserMessage& message) {
    const auto found = watchers_.find(client);
    if (found == watchers_.end()) return false;
    const PanelWindow& window = live_.panel().windows()[found->second.window];
    const designer::PixelPoint pixel{static_cast<int32_t>(message.x),
                                     static_cast<int32_t>(message.y)};
    switch (message.verb) {
        case BrowserVerb::click: {
            std::string error;
            const bool taken = view::press_at(live_, window, pixel, error);
            if (!error.empty()) cycle_error_ = error;
            // An error counts as a change even if the press was not taken, so that run goes on to
            // tell_errors.
            return taken || !error.empty();
        }
        case BrowserVerb::hover: {
            const view::PointerAt at = view::pointer_at(live_, window, pixel);
            server_.send_text(client, hint_message(message.x, message.y, at.cursor, at.tooltip));
            return false;
        }
        case BrowserVerb::drawn:
            streams_.drawn(client, message.frame);
            return false;
    }
    return false;
}

void ServeLoop::cycle() {
    if (feed::Feed* fed = settings_.feed) {
        // Polled before the cycle, so the cycle runs after the feed has had its turn at the model.
        fed->poll(live_.session().model());
        for (const std::string& note : fed->take_notes())
            std::fprintf(stderr, "panelhost serve: %s\n", note.c_str());
    }
    if (auto e = view::attempt([&] { live_.session().run_cycles(1); })) {
        cycle_error_ = *e;
    } else {
        cycle_error_.clear();
    }
}

bool ServeLoop::take_file_changes() {
    // Read before take_changes, which may load the panel anew; comparing the count afterwards
    // shows whether it did.
    const int loads = live_.loads();
    const std::vector<std::filesystem::path> changed = live_.take_changes();
    if (changed.empty()) return false;
    std::string names;
    for (const auto& f : changed) names += (names.empty() ? "" : ", ") + f.filename().string();
    std::fprintf(stderr, "panelhost serve: loaded again (%s changed)\n", names.c_str());
    cycle_error_.clear();
    // Same count, same panel: the windows keep their places and the streams go on, but the
    // pictures may differ, hence true.
    if (live_.loads() == loads) return true;
    // A new panel: its windows may be others, in another order.
    streams_.restart();
    pictures_.clear();
    for (auto it = watchers_.begin(); it != watchers_.end();) {
        const ClientId client = it->first;
        // Looked up by the number asked for, not the old place: window 2 may have moved from place
        // 1 to place 0.
        const std::optional<size_t> index = window_index(it->second.asked);
        // Leaving and joining again drops the frames in flight, so a late "drawn" for one of them
        // is ignored. After the restart no window counts as drawn, so the join sends nothing yet;
        // the publish that follows in run brings the whole new picture.
        streams_.leave(client);
        if (!index) {
            server_.refuse(client, refused_message(no_window(it->second.asked)));
            it = watchers_.erase(it);
            continue;
        }
        it->second.window = *index;
        streams_.join(client, *index);
        ++it;
    }
    return true;
}

void ServeLoop::publish() {
    for (size_t index : streams_.watched_windows()) {
        Image& picture = pictures_[index];
        const PanelWindow& window = live_.panel().windows()[index];
        if (auto e = view::attempt([&] { live_.panel().draw(window, false, picture); })) {
            cycle_error_ = *e;
            // The other windows are still drawn, and browsers of this one keep the last picture
            // they were sent.
            continue;
        }
        // Called even if nothing moved: the streams compare the pictures and send nothing when
        // they are equal.
        streams_.publish(index, picture);
    }
}

std::vector<std::string> ServeLoop::errors() const {
    std::vector<std::string> lines = live_.errors();
    if (!cycle_error_.empty()) lines.push_back(cycle_error_);
    // A tablet's panel that stopped following the simulator must say so.
    if (settings_.feed != nullptr && settings_.feed->lost())
        lines.push_back(settings_.feed->status_line());
    return lines;
}

// Warnings are printed once each, by a count of those already told. Errors are compared as a whole
// list: the terminal gets only the lines that are new, while the browsers get the full list on
// each change, also when it has become empty, so that a page can drop errors that are over.
void ServeLoop::tell_errors() {
    if (&live_.session() != warned_session_) {  // a new session: the panel file changed
        warned_session_ = &live_.session();
        warnings_told_ = 0;
    }
    const std::vector<std::string>& warnings = live_.session().warnings();
    for (; warnings_told_ < warnings.size(); ++warnings_told_)
        std::fprintf(stderr, "panelhost serve: warning: %s\n", warnings[warnings_told_].c_str());

    const std::vector<std::string> now = errors();
    if (now == told_) return;
    for (const std::string& line : now) {
        if (std::find(told_.begin(), told_.end(), line) == told_.end())
            std::fprintf(stderr, "panelhost serve: %s\n", line.c_str());
    }
    told_ = now;
    const std::string message = status_message(now);
    for (const auto& [client, w] : watchers_) server_.send_text(client, message);
}

int ServeLoop::run() {
    // The rate is in cycles per second and must be above 0: a rate of 20 gives a period of 50 ms.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / settings_.rate));
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        settings_.seconds > 0 ? start + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(settings_.seconds))
                              : Clock::time_point::max();
    // Due at once, so the first cycle does not wait a period.
    Clock::time_point next_cycle = start;
    Clock::time_point next_poll = start + FILE_POLL;
    tell_errors();
    while (true) {
        // next_cycle is never more than one period away: the wait never
        // reaches the far end of the clock.
        const std::vector<ClientEvent> got = events_.take(std::min(next_cycle, end));
        bool changed = false;
        for (const ClientEvent& e : got) {
            switch (e.kind) {
                case ClientEventKind::stop:
                    // Events behind the stop in the same batch are not handled.
                    return EXIT_DONE;
                case ClientEventKind::joined:
                    join(e.client, e.window);
                    break;
                case ClientEventKind::left:
                    leave(e.client);
                    break;
                case ClientEventKind::message:
                    // The call stands before the ||: behind it, a message would be skipped once
                    // `changed` is true.
                    changed = take(e.client, e.message) || changed;
                    break;
            }
        }
        const Clock::time_point now = Clock::now();
        // Checked before the cycle, so none starts once the time is up.
        if (now >= end) return EXIT_DONE;
        if (now >= next_cycle) {
            cycle();
            changed = true;
            // Behind by a whole period (a slow module): cycles are skipped, not crowded.
            next_cycle += period;
            // With a period of 50 ms, a cycle due at 100 and a clock at 230, the next would be
            // 150, already past; it becomes 280 instead of three cycles in a row.
            if (next_cycle <= now) next_cycle = now + period;
        }
        if (now >= next_poll) {
            // Called first for the same reason as take above: the files must be looked at even if
            // a cycle has just run.
            changed = take_file_changes() || changed;
            next_poll = now + FILE_POLL;
        }
        if (changed) {
            tell_errors();
            publish();
        }
    }
}

}  // namespace

// Blocks until a stop event arrives or the set seconds are over; with seconds at 0 or below, only
// a stop ends it normally.
int serve_panel(view::LivePanel& live, WebServer& server, ClientEvents& events,
                const ServeSettings& settings) {
    return ServeLoop(live, server, events, settings).run();
}

}  // namespace host::serve
