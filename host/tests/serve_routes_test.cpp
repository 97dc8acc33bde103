// What a request to panelhost serve may have, and what the page may send up its
// socket: tables of requests and messages, each with what it must come to.

#include <gtest/gtest.h>

#include <string>

#include "browser_message.h"
#include "web_routes.h"

namespace host::serve {
namespace {

// The two texts below spell the same port, and so do many rows of the tables. Changing it means
// changing them all, along with the near misses 8019 and 80180.
constexpr uint16_t PORT = 8018;
const char* const HOST = "127.0.0.1:8018";
const char* const ORIGIN = "http://127.0.0.1:8018";

// One request and what must come of it: the fields from method to websocket are copied into a
// Request, and the last three are compared with the answer. Rows that expect a refusal fill
// resource and window with {} and nullopt, which check() does not look at.
struct RouteCase {
    // Used in failure messages only, to tell which row went wrong.
    const char* what;
    const char* method;
    // A string of its own rather than a pointer, because the row for a target that is too long
    // puts its text together at run time.
    std::string target;
    const char* host;
    // An empty text stands for a request that names no origin. Page and script rows pass without
    // one, while the stream needs one that fits its host.
    const char* origin;
    bool websocket;
    // The HTTP status. Besides being compared, it decides whether resource and window are looked
    // at.
    int status;
    Resource resource;
    // nullopt says that the request named no window, which is not the same as window 0:
    // /stream?window=0 must give 0, and a plain / must give nullopt.
    std::optional<uint32_t> window;
};

// clang-format off
const RouteCase UNKEYED[] = {
    {"the page",                       "GET", "/",                      HOST, "", false, 200, Resource::page, std::nullopt},
    {"the page of window 1",           "GET", "/?window=1",             HOST, "", false, 200, Resource::page, 1},
    {"an escaped window number",       "GET", "/?%77indow=%31",         HOST, "", false, 200, Resource::page, 1},
    {"the script",                     "GET", "/panel.js",              HOST, "", false, 200, Resource::script, std::nullopt},
    {"the stream",                     "GET", "/stream?window=0",       HOST, ORIGIN, true, 200, Resource::stream, 0},
    {"localhost's name",               "GET", "/",                      "localhost:8018", "", false, 200, Resource::page, std::nullopt},
    {"IPv6 loopback",                  "GET", "/",                      "[::1]:8018", "", false, 200, Resource::page, std::nullopt},
    {"a name in capitals",             "GET", "/",                      "LOCALHOST:8018", "", false, 200, Resource::page, std::nullopt},
    // No file is ever named by a URL.
    {"the panel file",                 "GET", "/panel.cfg",             HOST, "", false, 404, {}, std::nullopt},
    {"a module",                       "GET", "/gauges/climb.gau",      HOST, "", false, 404, {}, std::nullopt},
    {"up and out",                     "GET", "/../../etc/passwd",      HOST, "", false, 404, {}, std::nullopt},
    {"up and out, escaped",            "GET", "/%2e%2e/%2e%2e/etc/passwd", HOST, "", false, 404, {}, std::nullopt},
    {"the script, escaped",            "GET", "/panel%2ejs",            HOST, "", false, 404, {}, std::nullopt},
    {"a Windows path",                 "GET", "/C:\\panel.cfg",         HOST, "", false, 404, {}, std::nullopt},
    {"index.html",                     "GET", "/index.html",            HOST, "", false, 404, {}, std::nullopt},
    {"the script under a folder",      "GET", "/x/panel.js",            HOST, "", false, 404, {}, std::nullopt},
    // The request itself.
    {"POST",                           "POST", "/",                     HOST, "", false, 405, {}, std::nullopt},
    {"HEAD",                           "HEAD", "/",                     HOST, "", false, 405, {}, std::nullopt},
    {"a full URL as the target",       "GET", "http://127.0.0.1:8018/", HOST, "", false, 400, {}, std::nullopt},
    {"too long",                       "GET", "/?window=1&" + std::string(1100, 'a'), HOST, "", false, 414, {}, std::nullopt},
    {"a broken escape",                "GET", "/?window=%3",            HOST, "", false, 400, {}, std::nullopt},
    {"an escape that is no hex",       "GET", "/?window=%zz",           HOST, "", false, 400, {}, std::nullopt},
    {"an escaped control character",   "GET", "/?window=1%0a",          HOST, "", false, 400, {}, std::nullopt},
    {"a mistyped parameter",           "GET", "/?windw=1",              HOST, "", false, 400, {}, std::nullopt},
    {"a window given twice",           "GET", "/?window=1&window=2",    HOST, "", false, 400, {}, std::nullopt},
    {"a window that is no number",     "GET", "/?window=main",          HOST, "", false, 400, {}, std::nullopt},
    {"a negative window",              "GET", "/?window=-1",            HOST, "", false, 400, {}, std::nullopt},
    {"a window too large",             "GET", "/?window=1234567890",    HOST, "", false, 400, {}, std::nullopt},
    {"a window for the script",        "GET", "/panel.js?window=1",     HOST, "", false, 400, {}, std::nullopt},
    {"an empty pair is nothing",       "GET", "/?&window=2&",           HOST, "", false, 200, Resource::page, 2},
    // Another site's page, its name pointed at 127.0.0.1, or another port.
    {"a foreign host name",            "GET", "/",                      "evil.example:8018", "", false, 403, {}, std::nullopt},
    {"another port",                   "GET", "/",                      "127.0.0.1:8019", "", false, 403, {}, std::nullopt},
    {"a longer port",                  "GET", "/",                      "127.0.0.1:80180", "", false, 403, {}, std::nullopt},
    {"no host at all",                 "GET", "/",                      "", "", false, 403, {}, std::nullopt},
    {"a name that starts alike",       "GET", "/",                      "localhost.evil.example:8018", "", false, 403, {}, std::nullopt},
    // The stream: a WebSocket, from our own page alone.
    {"the stream without the upgrade", "GET", "/stream",                HOST, ORIGIN, false, 400, {}, std::nullopt},
    {"the stream from another site",   "GET", "/stream",                HOST, "http://evil.example", true, 403, {}, std::nullopt},
    {"the stream with no origin",      "GET", "/stream",                HOST, "", true, 403, {}, std::nullopt},
    {"the stream, origin of a port",   "GET", "/stream",                HOST, "http://127.0.0.1:8019", true, 403, {}, std::nullopt},
    {"the stream over https's origin", "GET", "/stream",                HOST, "https://127.0.0.1:8018", true, 403, {}, std::nullopt},
};

// Mixes capitals, small letters, digits and all four marks that usable_key accepts. That lets the
// rows below change one letter's case, cut it short, lengthen it, or escape the hyphen as %2D and
// the tilde as %7E.
const char* const KEY = "Sec.ret-key_8~";
// With a key set, hosts that are no loopback names are answered too, here a LAN name and a LAN
// address. The key is judged before the path: /panel.cfg gives 403 without it and 404 with it, so
// a caller without the key can't learn which paths exist. The stream's origin must still fit the
// host, even when the key is right.
const RouteCase KEYED[] = {
    {"no key",                         "GET", "/",                      "panel.lan:8018", "", false, 403, {}, std::nullopt},
    {"a wrong key",                    "GET", "/?key=Sec.ret-key_9~",   "panel.lan:8018", "", false, 403, {}, std::nullopt},
    {"the key's beginning",            "GET", "/?key=Sec.ret",          "panel.lan:8018", "", false, 403, {}, std::nullopt},
    {"the key and more",               "GET", "/?key=Sec.ret-key_8~~",  "panel.lan:8018", "", false, 403, {}, std::nullopt},
    {"an empty key",                   "GET", "/?key=",                 "panel.lan:8018", "", false, 403, {}, std::nullopt},
    {"the key, another case",          "GET", "/?key=sec.ret-key_8~",   "panel.lan:8018", "", false, 403, {}, std::nullopt},
    {"no key, a file",                 "GET", "/panel.cfg",             "panel.lan:8018", "", false, 403, {}, std::nullopt},
    {"the script without its key",     "GET", "/panel.js",              "panel.lan:8018", "", false, 403, {}, std::nullopt},
    {"the page, keyed",                "GET", "/?key=Sec.ret-key_8~",   "panel.lan:8018", "", false, 200, Resource::page, std::nullopt},
    {"the key escaped",                "GET", "/?key=Sec.ret%2Dkey_8%7E", "panel.lan:8018", "", false, 200, Resource::page, std::nullopt},
    {"the key after the window",       "GET", "/?window=1&key=Sec.ret-key_8~", "192.168.1.5:8018", "", false, 200, Resource::page, 1},
    {"the script, keyed",              "GET", "/panel.js?key=Sec.ret-key_8~", "panel.lan:8018", "", false, 200, Resource::script, std::nullopt},
    {"the stream, keyed",              "GET", "/stream?key=Sec.ret-key_8~", "panel.lan:8018", "http://panel.lan:8018", true, 200, Resource::stream, std::nullopt},
    {"the stream, keyed, foreign",     "GET", "/stream?key=Sec.ret-key_8~", "panel.lan:8018", "http://evil.example", true, 403, {}, std::nullopt},
    {"a file, keyed",                  "GET", "/panel.cfg?key=Sec.ret-key_8~", "panel.lan:8018", "", false, 404, {}, std::nullopt},
};
// clang-format on

void check(const RouteCase& c, const Access& access) {
    // The row becomes a plain Request, so the routing rules are tried without a socket or a
    // running server.
    Request r;
    r.method = c.method;
    r.target = c.target;
    r.host = c.host;
    r.origin = c.origin;
    r.websocket = c.websocket;
    const Routed got = route_request(r, access);
    // The reason goes into the message, so a row refused by mistake also shows which rule refused
    // it. A mismatch does not stop the loop over the table, and the remaining rows are still
    // tried.
    EXPECT_EQ(got.status, c.status) << c.what << ": " << got.why;
    // Both must be 200: a row that was wrongly refused then fails once, on its status, and not
    // again on fields that a refusal has no use for.
    if (c.status == 200 && got.status == 200) {
        EXPECT_EQ(got.resource, c.resource) << c.what;
        EXPECT_EQ(got.window, c.window) << c.what;
    }
    // Looks at the status received, not the one expected, so even an unexpected refusal has to
    // give its reason.
    if (got.status != 200) {
        EXPECT_FALSE(got.why.empty()) << c.what;
    }
}

TEST(ServeRoutes, WithoutAKeyOnlyThePageItsScriptAndTheStreamOfLoopbackNames) {
    const Access access{.key = "", .port = PORT};
    for (const RouteCase& c : UNKEYED) check(c, access);
}

TEST(ServeRoutes, WithAKeyEveryRequestCarriesIt) {
    // Same port as in the test above, so the key is the only difference in access between the two
    // tables.
    const Access access{.key = KEY, .port = PORT};
    for (const RouteCase& c : KEYED) check(c, access);
}

// Browsers leave the port out of the Host header when it is the default one of the scheme, 80 for
// http. The bare name must therefore be accepted here, and the spelled-out localhost:80 as well.
TEST(ServeRoutes, OnPort80TheNamesComeWithoutAPort) {
    const Access access{.key = "", .port = 80};
    // Origin and websocket keep their defaults; only the host changes between the three calls.
    Request r{.method = "GET", .target = "/", .host = "localhost"};
    EXPECT_EQ(route_request(r, access).status, 200);
    r.host = "localhost:80";
    EXPECT_EQ(route_request(r, access).status, 200);
    // A colon with no digits after it is neither of the two accepted forms, so it is refused
    // rather than read as the default port.
    r.host = "localhost:";
    EXPECT_EQ(route_request(r, access).status, 403);
}

// A key travels in the query of a URL, so only letters, digits and the marks - . _ ~ are accepted,
// which need no escaping there. An ampersand would start a new parameter, and a percent sign an
// escape. The row ending in two bytes above 127 is nine bytes long, so it fails for its characters
// and not for its length. The shortest key is eight characters: abcdefgh passes and abcdefg does
// not.
TEST(ServeRoutes, UsableKeys) {
    // clang-format off
    const struct { const char* key; bool usable; } CASES[] = {
        {"abcdefgh", true}, {"A-b.c_d~9", true}, {"abcdefg", false}, {"", false},
        {"abc defgh", false}, {"abcdefgh&window=2", false}, {"abcdefgh%41", false},
        {"abcdefg\xc3\xa9", false}, {"abcd/efgh", false}, {"abcd+efgh", false},
    };
    // clang-format on
    for (const auto& c : CASES) EXPECT_EQ(usable_key(c.key), c.usable) << c.key;
    // The upper limit from both sides: 128 characters pass, 129 do not.
    EXPECT_TRUE(usable_key(std::string(128, 'k')));
    EXPECT_FALSE(usable_key(std::string(129, 'k')));
}

// A text from the page's socket and what parsing must make of it.
struct MessageCase {
    // A string with its own length, so that a row can hold a zero byte: that one passes the length
    // 11 explicitly, since a plain literal would end at the zero, after seven characters.
    std::string text;
    // nullopt means that the text must be refused as a whole; there is no partly read message.
    std::optional<BrowserMessage> message;
};

// Whole messages are compared, so the numbers a verb does not use must be 0: click and hover leave
// the last at 0, drawn the first two. Coordinates end at 65535 and the number of drawn at
// 4294967295, and one more is refused instead of wrapping round. The form is strict: one space
// between parts, none at either end, no sign, no hex. A leading zero is refused too, so 0 passes
// while 00 and 060 do not.
TEST(ServeBrowserMessages, ExactlyTheThreeVerbsWithTheirNumbers) {
    using V = BrowserVerb;
    // clang-format off
    const MessageCase CASES[] = {
        {"click 60 27",           BrowserMessage{V::click, 60, 27, 0}},
        {"hover 0 0",             BrowserMessage{V::hover, 0, 0, 0}},
        {"drawn 4294967295",      BrowserMessage{V::drawn, 0, 0, 4294967295u}},
        {"click 65535 65535",     BrowserMessage{V::click, 65535, 65535, 0}},
        {"click 65536 1",         std::nullopt},
        {"drawn 4294967296",      std::nullopt},
        {"click 60",              std::nullopt},
        {"click 60 27 1",         std::nullopt},
        {"click  60 27",          std::nullopt},
        {"click 60 27 ",          std::nullopt},
        {" click 60 27",          std::nullopt},
        {"click -1 27",           std::nullopt},
        {"click +1 27",           std::nullopt},
        {"click 0x10 27",         std::nullopt},
        {"click 1.5 27",          std::nullopt},
        {"CLICK 60 27",           std::nullopt},
        {"drawn",                 std::nullopt},
        {"drawn 1 2",             std::nullopt},
        {"",                      std::nullopt},
        {"press 60 27",           std::nullopt},
        {"click 60\t27",          std::nullopt},
        {std::string("click 6\0 27", 11), std::nullopt},
        {"click 00000000060 27",  std::nullopt},
        {"click 060 27",          std::nullopt},
        {"drawn 0",               BrowserMessage{V::drawn, 0, 0, 0}},
        {"drawn 00",              std::nullopt},
        {"drawn " + std::string(60, '0'), std::nullopt},
    };
    // clang-format on
    for (const MessageCase& c : CASES)
        EXPECT_EQ(parse_browser_message(c.text), c.message) << c.text;
}

}  // namespace
}  // namespace host::serve
