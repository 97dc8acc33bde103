#pragma once

// The HTTP and WebSocket server of `panelhost serve`, on Boost.Beast, in a
// thread of its own. It serves the page, its script and the push channel,
// whatever else a request names gets its error (web_routes.h). Every
// browser's socket has a queue of its own: a browser that reads slowly or not
// at all holds up only itself, and one whose queue grows past a bound or that
// stops answering pings is dropped.

#include <cstdint>
#include <memory>
#include <string>

#include "client_events.h"
#include "panel_streams.h"
#include "web_routes.h"

namespace host::serve {

struct ServerSettings {
    std::string address = "127.0.0.1";  // an IPv4 or IPv6 address to listen on
    uint16_t port = 0;                  // 0: any free port (port() tells which)
    std::string key;                    // what every request must carry; empty: none
};

// Browsers at once; one more is refused (503) until one goes.
inline constexpr size_t MAX_BROWSERS = 32;
// Connections at once, browsers' sockets and page requests together.
inline constexpr size_t MAX_CONNECTIONS = 96;
// What may wait to be written to one browser before it is dropped as too slow.
inline constexpr size_t MAX_QUEUED_BYTES = 16u << 20;

class WebServer : public FrameOutbox {
public:
    // Listens (throws Error when it cannot, or when the address is not a
    // loopback one and there is no key) and starts serving; what the browsers
    // do goes to `events`.
    WebServer(const ServerSettings& settings, ClientEvents& events);
    ~WebServer() override;
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    uint16_t port() const;

    // From the panel's thread; a browser that is gone takes nothing.
    void send_frame(ClientId client, std::shared_ptr<const std::string> message) override;
    void send_text(ClientId client, std::string text);
    // Says why in a text message, then closes the browser's socket.
    void refuse(ClientId client, std::string text);

private:
    struct Running;
    std::unique_ptr<Running> running_;
};

}  // namespace host::serve
