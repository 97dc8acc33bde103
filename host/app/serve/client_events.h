#pragma once

// What the browsers did, handed from the web server's thread to the panel's:
// a browser that came or went, a message it sent, or the stop (Ctrl+C). The
// panel's thread waits here for the next event or its next cycle, whichever
// comes first.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "browser_message.h"
#include "panel_streams.h"

namespace host::serve {

enum class ClientEventKind { joined, left, message, stop };

struct ClientEvent {
    ClientEventKind kind = ClientEventKind::message;
    ClientId client = 0;
    std::optional<uint32_t> window;  // joined: ?window=N
    BrowserMessage message;          // message
};

// Messages waiting beyond this are dropped (a flood of clicks waits for no
// one); a browser's coming and going and the stop are always kept.
inline constexpr size_t MAX_WAITING_MESSAGES = 1024;

class ClientEvents {
public:
    void push(const ClientEvent& event);
    // Every event so far, waiting for one until `until` if there is none.
    std::vector<ClientEvent> take(std::chrono::steady_clock::time_point until);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<ClientEvent> waiting_;
    size_t messages_ = 0;
};

}  // namespace host::serve
