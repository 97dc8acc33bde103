// What a browser sends panelhost serve: any bytes, read as the request's
// target, Host and Origin (one a line) and as a message up the socket, give an
// answer that keeps the rules: nothing is served without the key on a keyed
// server, the stream only as a WebSocket from its own page, and a message
// taken reads back as the bytes it came from.

#include <cstdlib>
#include <string>
#include <string_view>

#include "browser_message.h"
#include "fuzz_target.h"
#include "web_routes.h"

namespace {

using namespace host::serve;

std::string_view line(std::string_view& rest) {
    const size_t end = rest.find('\n');
    const std::string_view first = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return first;
}

std::string written(const BrowserMessage& m) {
    switch (m.verb) {
        case BrowserVerb::click:
            return "click " + std::to_string(m.x) + " " + std::to_string(m.y);
        case BrowserVerb::hover:
            return "hover " + std::to_string(m.x) + " " + std::to_string(m.y);
        case BrowserVerb::drawn:
            return "drawn " + std::to_string(m.frame);
    }
    return "";
}

void check_route(const Request& r, const Access& access) {
    const Routed got = route_request(r, access);
    switch (got.status) {
        case 200:
            if (r.method != "GET" || r.target.size() > MAX_TARGET || r.target.empty() ||
                r.target[0] != '/')
                std::abort();
            if (got.resource == Resource::stream && (!r.websocket || r.origin.empty()))
                std::abort();
            // Served with this key: refused with any other.
            if (!access.key.empty() &&
                route_request(r, {.key = access.key + "x", .port = access.port}).status != 403)
                std::abort();
            break;
        case 400:
        case 403:
        case 404:
        case 405:
        case 414:
            if (got.why.empty()) std::abort();
            break;
        default:
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string_view rest = bytes;
    Request r;
    r.method = "GET";
    r.target = line(rest);
    r.host = line(rest);
    r.origin = line(rest);
    for (bool websocket : {false, true}) {
        r.websocket = websocket;
        check_route(r, {.key = "", .port = 8018});
        check_route(r, {.key = "fuzz-key-1", .port = 8018});
    }
    if (const auto m = parse_browser_message(bytes)) {
        if (written(*m) != bytes) std::abort();
    }
    return 0;
}
