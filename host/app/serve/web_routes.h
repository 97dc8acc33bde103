#pragma once

// What a request to `panelhost serve` may have: the page, its script or the
// push channel, and nothing else. Decided from the request line and the Host,
// Origin and Upgrade headers alone, before anything is read from the panel, so
// that no URL ever reaches a file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::serve {

// Who may ask.
struct Access {
    std::string key;    // every request must carry ?key=KEY; empty: none needed
    uint16_t port = 0;  // the port served: a keyless server answers only to its
                        // loopback names with it (127.0.0.1:PORT, localhost:PORT,
                        // [::1]:PORT), so that a page of another site that has its
                        // name pointed at 127.0.0.1 cannot reach the panel
};

struct Request {
    std::string_view method;
    std::string_view target;  // "/panel.js?key=..."
    std::string_view host;    // the Host header; empty when there is none
    std::string_view origin;  // the Origin header; empty when there is none
    bool websocket = false;   // asks to become a WebSocket
};

enum class Resource { page, script, stream };

struct Routed {
    int status = 0;  // 200: `resource` is served; otherwise the HTTP error
    Resource resource = Resource::page;
    std::optional<uint32_t> window;  // ?window=N, page and stream only
    std::string why;                 // for an error: the one line its body says
};

// Longer targets get 414; nothing the page asks for comes near.
inline constexpr size_t MAX_TARGET = 1024;

Routed route_request(const Request& request, const Access& access);

// Whether `key` may be given to --key: 8 to 128 of A-Z a-z 0-9 - . _ ~, which
// a URL carries as they are.
bool usable_key(std::string_view key);

}  // namespace host::serve
