#pragma once

// The panel's side of `panelhost serve`: the live panel run at its rate, as
// `panelhost view` runs it, with the browsers in place of the window. Each
// cycle (and each click a gauge takes) the windows some browser shows are
// drawn and handed to the streams, which send each browser what changed. A
// press in a browser is a click, the pointer over it gets the cursor and the
// help text; a rebuilt module or panel file is taken as the window takes it.
// A live feed's newest values go into the model before each cycle.

#include <optional>
#include <string>

#include "client_events.h"
#include "feed.h"
#include "live_panel.h"
#include "web_server.h"

namespace host::serve {

struct ServeSettings {
    double rate = 18;                // panel cycles per second
    std::optional<uint32_t> window;  // the page's window when it names none; none: the first
    double seconds = 0;              // stops after this long; 0: at Ctrl+C alone
    std::string shown_file;          // the panel file's name, for the page's title
    feed::Feed* feed = nullptr;      // the live feed each cycle takes first; none: no feed
};

// Runs until the stop; returns the exit code.
int serve_panel(view::LivePanel& live, WebServer& server, ClientEvents& events,
                const ServeSettings& settings);

}  // namespace host::serve
