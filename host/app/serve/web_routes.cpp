/*
 * Decides for one HTTP request whether it is refused or which resource it gets. route_request
 * checks the target's length, the method and the leading slash, then splits off the query, checks
 * the key or the Host name, looks the path up in a table and last applies the rules of the
 * resource found. The first check that fails settles the answer, as a Routed with an error status
 * and one line of text. No state is kept between requests.
 */
#include "web_routes.h"

#include <algorithm>
#include <array>

#include "numbers.h"

namespace host::serve {

namespace {

// clang-format off
struct Path {
    std::string_view path;
    Resource resource;
    bool takes_window;
};
constexpr Path PATHS[] = {
    // path         resource           ?window=
    {"/",           Resource::page,    true},
    {"/panel.js",   Resource::script,  false},
    {"/stream",     Resource::stream,  true},
};
// clang-format on

Routed refused(int status, std::string why) {
    Routed r;
    r.status = status;
    r.why = std::move(why);
    return r;
}

bool url_safe(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX decoded; a broken escape or a control character gives nothing.
std::optional<std::string> percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must be there: in "a%4" the % is at 1 and 1 + 2 >= 3, so the text is
            // refused before text[3] would be read.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hex_digit(text[i + 1]);
            const int lo = hex_digit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // %2D gives 2 * 16 + 13 = 45, which is '-'. The loop's own ++i then steps on from the
            // second digit.
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // Checked after decoding, so that %0A is caught as well as a raw control byte. Without the
        // cast, bytes from 0x80 up would be negative where char is signed and count as below 0x20.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
        out += c;
    }
    return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
               return lower(x) == lower(y);
           });
}

// Every byte looked at whatever the first difference, so that the time taken
// does not tell how much of a guess was right.
bool same_key(std::string_view given, std::string_view key) {
    // The lengths are compared here because the loop runs over the key alone and would not see
    // extra bytes at the end of a longer guess.
    unsigned difference = given.size() == key.size() ? 0 : 1;
    for (size_t i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(key[i]) ^
                      static_cast<unsigned char>(i < given.size() ? given[i] : 0);
    return difference == 0;
}

// What follows the name must be exactly the port. With port 8080, localhost:8080 passes, while
// localhost and localhost:80 do not; a bare name passes only on port 80, which browsers leave out
// of the Host header.
bool loopback_host(std::string_view host, uint16_t port) {
    const std::string port_text = std::to_string(port);
    for (std::string_view name : {"127.0.0.1", "localhost", "[::1]"}) {
        if (host.size() < name.size() || !equal_ignoring_case(host.substr(0, name.size()), name))
            continue;
        const std::string_view rest = host.substr(name.size());
        if (rest.empty() ? port == 80 : rest[0] == ':' && rest.substr(1) == port_text) return true;
    }
    return false;
}

std::optional<uint32_t> window_number(std::string_view text) {
    // Nine digits reach at most 999999999, which fits uint32_t.
    if (text.size() > 9) return std::nullopt;
    return parse_digits(text, UINT32_MAX);
}

struct Query {
    std::optional<std::string> key;
    std::optional<std::string> window;
};

// The query's pairs; a pair we do not know, a repeated one or a broken escape
// is an error, so that a mistyped ?windw=1 is not quietly the first window.
std::optional<Routed> parse_query(std::string_view query, Query& out) {
    // An empty result means success, with the values in out; otherwise it is the refusal to send
    // back. key=abc&window=2 is taken as two pairs, and an empty pair, as after a trailing &, is
    // skipped.
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        const std::optional<std::string> name = percent_decoded(pair.substr(0, eq));
        const std::optional<std::string> value = percent_decoded(
            eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value) return refused(400, "broken %-escape in the query");
        std::optional<std::string>* slot = *name == "key"      ? &out.key
                                           : *name == "window" ? &out.window
                                                               : nullptr;
        if (slot == nullptr)
            return refused(400, "unknown parameter '" + *name + "' (there are key and window)");
        if (slot->has_value()) return refused(400, "'" + *name + "' given twice");
        *slot = *value;
    }
    return std::nullopt;
}

}  // namespace

bool usable_key(std::string_view key) {
    return key.size() >= 8 && key.size() <= 128 && std::all_of(key.begin(), key.end(), url_safe);
}

Routed route_request(const Request& request, const Access& access) {
    if (request.target.size() > MAX_TARGET) return refused(414, "the address is too long");
    if (request.method != "GET") return refused(405, "only GET is served");
    if (request.target.empty() || request.target[0] != '/')
        return refused(400, "the address must start with /");

    const size_t question = request.target.find('?');
    const std::string_view path = request.target.substr(0, question);
    Query query;
    if (question != std::string_view::npos) {
        if (auto error = parse_query(request.target.substr(question + 1), query)) return *error;
    }

    // This comes before the path lookup, so a caller without access gets 403 for known and unknown
    // paths alike. With a key set the key decides; without one the Host name does.
    if (!access.key.empty()) {
        if (!query.key || !same_key(*query.key, access.key))
            return refused(403,
                           "this panel needs its key: open the address panelhost serve printed");
    } else if (!loopback_host(request.host, access.port)) {
        return refused(403, "this panel answers only to 127.0.0.1:" + std::to_string(access.port));
    }

    const Path* found = nullptr;
    for (const Path& p : PATHS) {
        if (p.path == path) found = &p;
    }
    if (found == nullptr) return refused(404, "not found: only the panel's page is served here");

    Routed routed;
    routed.status = 200;
    routed.resource = found->resource;
    if (query.window) {
        if (!found->takes_window) return refused(400, "'window' is for the page");
        // A number that cannot be read must be an error: an empty routed.window would mean that
        // none was named.
        routed.window = window_number(*query.window);
        if (!routed.window) return refused(400, "window wants a window number");
    }
    if (found->resource == Resource::stream) {
        if (!request.websocket) return refused(400, "the stream is a WebSocket");
        // A browser always says which page opened the socket: only our own page may.
        if (request.origin.empty() ||
            !equal_ignoring_case(request.origin, "http://" + std::string(request.host)))
            return refused(403, "the stream is for the panel's own page");
    }
    return routed;
}

}  // namespace host::serve
