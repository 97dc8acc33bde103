// The web server on 127.0.0.1, natively, against clients of Boost.Beast: what
// it answers, what the browsers' sockets hand to the panel's thread, and a
// browser that stops reading is dropped while another goes on.

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <string>

#include "error.h"
#include "web_server.h"

namespace host::serve {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// What the tests need of a response, copied out so that it outlives the connection.
struct Answer {
    int status = 0;
    std::string body;
};

Answer get(uint16_t port, const std::string& target, const std::string& host = "") {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(10));
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, host.empty() ? "127.0.0.1:" + std::to_string(port) : host);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return {static_cast<int>(response.result_int()), response.body()};
}

// The browsers' events as the panel's thread takes them, one kind at a time.
struct EventWatch {
    // Only a reference, so the queue must outlive the watch. The tests declare the queue first and
    // the server and browsers after it, which means that these are destroyed before it.
    ClientEvents& events;
    // Events taken while waiting for another kind, in order of arrival. A message that comes in
    // during a wait for left stays here for a later call.
    std::vector<ClientEvent> held;

    // The next of `kind` (within 10 s); the others are kept for later.
    std::optional<ClientEvent> next(ClientEventKind kind) {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
        // Each round searches the kept events first and then asks for new ones with a limit 100 ms
        // ahead, so the deadline is looked at again and again.
        while (Clock::now() < end) {
            for (auto it = held.begin(); it != held.end(); ++it) {
                if (it->kind == kind) {
                    // Copied before the erase, which destroys the element and makes the iterator
                    // unusable.
                    const ClientEvent e = *it;
                    held.erase(it);
                    return e;
                }
            }
            for (const ClientEvent& e : events.take(Clock::now() + std::chrono::milliseconds(100)))
                held.push_back(e);
        }
        return std::nullopt;
    }
};

// The order of the members matters: the socket is built on io, so io must come first.
struct Browser {
    net::io_context io;
    websocket::stream<beast::tcp_stream> socket{io};

    // Returns once the upgrade has gone through. A refused one makes handshake throw
    // beast::system_error out of the constructor, which is what the EXPECT_THROW lines rely on.
    Browser(uint16_t port, const std::string& target, const std::string& origin = "") {
        const std::string host = "127.0.0.1:" + std::to_string(port);
        beast::get_lowest_layer(socket).expires_after(std::chrono::seconds(10));
        beast::get_lowest_layer(socket).connect(
            tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        // Must be set before the handshake, which sends the request. Unless a test names another
        // origin, it is the one a page loaded from this server would send.
        socket.set_option(websocket::stream_base::decorator([=](websocket::request_type& r) {
            r.set(http::field::origin, origin.empty() ? "http://" + host : origin);
        }));
        socket.handshake(host, target);
        beast::get_lowest_layer(socket).expires_never();
    }
    std::string read() {
        beast::get_lowest_layer(socket).expires_after(std::chrono::seconds(10));
        beast::flat_buffer b;
        // Reads one whole message, however many frames it came in, and throws once the server has
        // closed the socket.
        socket.read(b);
        return beast::buffers_to_string(b.data());
    }
};

TEST(ServeServer, AnswersThePageAndRefusesTheRest) {
    ClientEvents events;
    EventWatch watch{events, {}};
    // Port 0 lets the system pick a free one, so tests don't collide with other programs; port()
    // then tells which it was.
    WebServer server({.address = "127.0.0.1", .port = 0, .key = ""}, events);
    const uint16_t port = server.port();
    ASSERT_NE(port, 0);
    const Answer page = get(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<script src=\"panel.js\"></script>"), std::string::npos);
    const Answer script = get(port, "/panel.js");
    EXPECT_EQ(script.status, 200);
    EXPECT_NE(script.body.find("new WebSocket"), std::string::npos);
    EXPECT_EQ(get(port, "/panel.cfg").status, 404);
    EXPECT_EQ(get(port, "/", "evil.example:" + std::to_string(port)).status, 403);
}

TEST(ServeServer, AKeyedServerWantsTheKeyAndItsPageCarriesIt) {
    ClientEvents events;
    EventWatch watch{events, {}};
    WebServer server({.address = "127.0.0.1", .port = 0, .key = "k3y-for-the-test"}, events);
    EXPECT_EQ(get(server.port(), "/").status, 403);
    EXPECT_EQ(get(server.port(), "/panel.js").status, 403);
    const Answer page = get(server.port(), "/?key=k3y-for-the-test");
    EXPECT_EQ(page.status, 200);
    // The page has to pass its key on, because its script is refused without one, as shown just
    // above.
    EXPECT_NE(page.body.find("panel.js?key=k3y-for-the-test"), std::string::npos);
    EXPECT_THROW(Browser(server.port(), "/stream"), beast::system_error);
    Browser b(server.port(), "/stream?key=k3y-for-the-test");
    EXPECT_TRUE(watch.next(ClientEventKind::joined));
}

TEST(ServeServer, OtherNetworksOnlyWithAKey) {
    ClientEvents events;
    try {
        WebServer server({.address = "0.0.0.0", .port = 0, .key = ""}, events);
        // Reached only when the constructor did not throw.
        FAIL() << "listened on every network without a key";
    } catch (const Error& e) {
        EXPECT_EQ(e.exit_code, EXIT_USAGE);
        // The error must name the option that would allow this address.
        EXPECT_NE(e.message.find("--key"), std::string::npos);
    }
    EXPECT_THROW(WebServer({.address = "not-an-address", .port = 0, .key = ""}, events), Error);
}

TEST(ServeServer, ABrowsersSocketCarriesFramesDownAndMessagesUp) {
    ClientEvents events;
    EventWatch watch{events, {}};
    WebServer server({.address = "127.0.0.1", .port = 0, .key = ""}, events);
    EXPECT_THROW(Browser(server.port(), "/stream", "http://evil.example"), beast::system_error);

    Browser browser(server.port(), "/stream?window=3");
    const auto joined = watch.next(ClientEventKind::joined);
    ASSERT_TRUE(joined);
    // Also tells this browser from the one refused above, which named no window.
    EXPECT_EQ(joined->window, 3u);

    server.send_frame(joined->client, std::make_shared<const std::string>("F-frame"));
    server.send_text(joined->client, "{\"type\":\"status\"}");
    EXPECT_EQ(browser.read(), "F-frame");
    // got_binary and got_text describe the message read last, so each is asked right after its own
    // read.
    EXPECT_TRUE(browser.socket.got_binary());
    EXPECT_EQ(browser.read(), "{\"type\":\"status\"}");
    EXPECT_TRUE(browser.socket.got_text());

    browser.socket.text(true);
    browser.socket.write(net::buffer(std::string("click 60 27")));
    const auto clicked = watch.next(ClientEventKind::message);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->client, joined->client);
    EXPECT_EQ(clicked->message, (BrowserMessage{BrowserVerb::click, 60, 27, 0}));

    // Anything else than the page's messages ends the socket.
    browser.socket.write(net::buffer(std::string("rm -rf /")));
    const auto left = watch.next(ClientEventKind::left);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->client, joined->client);
}

TEST(ServeServer, AMessageTooLongEndsTheSocket) {
    ClientEvents events;
    EventWatch watch{events, {}};
    WebServer server({.address = "127.0.0.1", .port = 0, .key = ""}, events);
    Browser browser(server.port(), "/stream");
    ASSERT_TRUE(watch.next(ClientEventKind::joined));
    // The start is a valid click, and the padding puts the message nine bytes over the limit.
    browser.socket.write(net::buffer("click 1 1" + std::string(MAX_BROWSER_MESSAGE, ' ')));
    // The server closes, and the browser answers the close as it reads.
    EXPECT_THROW(browser.read(), beast::system_error);
    EXPECT_TRUE(watch.next(ClientEventKind::left));
}

TEST(ServeServer, ABrowserThatStopsReadingIsDroppedAndTheOtherGoesOn) {
    ClientEvents events;
    EventWatch watch{events, {}};
    WebServer server({.address = "127.0.0.1", .port = 0, .key = ""}, events);
    Browser stuck(server.port(), "/stream");
    // Waited for before the second browser connects, so this event surely belongs to the stuck
    // one.
    const auto s = watch.next(ClientEventKind::joined);
    Browser reading(server.port(), "/stream");
    const auto r = watch.next(ClientEventKind::joined);
    ASSERT_TRUE(s && r);

    // Three times what may wait for a browser, past what the sockets hold.
    const auto frame = std::make_shared<const std::string>(1 << 20, 'F');
    // A limit of 8 MiB, for example, would give 24 frames.
    const int frames = static_cast<int>(3 * MAX_QUEUED_BYTES / frame->size());
    for (int i = 0; i < frames; ++i) {
        server.send_frame(s->client, frame);
        server.send_frame(r->client, frame);
        // Reading in step keeps this browser's queue short; otherwise it would run into the same
        // limit as the stuck one.
        EXPECT_EQ(reading.read().size(), frame->size()) << "frame " << i;
    }
    const auto left = watch.next(ClientEventKind::left);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->client, s->client);
    server.send_text(r->client, "still here");
    // No frame may be left over in front of this text, and the socket must have outlived the
    // other's removal.
    EXPECT_EQ(reading.read(), "still here");
}

}  // namespace
}  // namespace host::serve
