#pragma once

// How the live window of `panelhost view` starts.

#include <filesystem>
#include <functional>

namespace host {
class Session;
}
namespace host::feed {
class Feed;
}

namespace host::view {

struct WindowOptions {
    double rate = 18;                   // panel cycles per second
    double zoom = 1;                    // window pixels per panel pixel
    std::filesystem::path record_file;  // record from the start into this script; empty: not
    std::filesystem::path shown_file;   // the panel or module file: the title, snapshots beside it
    feed::Feed* feed = nullptr;         // polled every tick, before the cycle; none: no feed
    // Once the gauges have run their first cycle, and so looked their variables up: the
    // command line's --set and --fail checked against what they read.
    std::function<void(Session&)> after_first_cycle;
};

}  // namespace host::view
