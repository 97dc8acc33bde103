/*
 * Serves the panel's page, its script and the WebSocket push channel from one thread of its own.
 * Running accepts sockets and gives each to a PageRequest, which reads requests, asks
 * route_request and either answers or hands the socket over to a BrowserSocket. That one reports
 * joining, messages and leaving as ClientEvents and writes what it is sent from a queue. While the
 * thread runs, the browser map and the connection count are touched on it alone, which is why the
 * public send functions post their work to the io_context instead of calling a socket.
 */
#include "web_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <csignal>
#include <deque>
#include <map>
#include <thread>

#include "error.h"
#include "web_page.h"

namespace host::serve {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using beast::error_code;

// A page request has this long to arrive whole (a client that trickles its
// headers holds a connection no longer).
constexpr auto REQUEST_TIME = std::chrono::seconds(15);
constexpr size_t MAX_HEADER_BYTES = 8192;
// A browser that sends nothing for half of this is pinged, and dropped when it
// does not answer within the other half.
constexpr auto BROWSER_SILENCE = std::chrono::seconds(20);

// The page may run its own script and talk to its own server, nothing else.
constexpr const char* CONTENT_POLICY =
    "default-src 'none'; script-src 'self'; connect-src 'self'; style-src 'unsafe-inline'; "
    "frame-ancestors 'none'";

class BrowserSocket;

// What the server's thread keeps. The io_context comes last, so that it goes
// first: the handlers it still holds let their sockets go while the rest is
// there.
struct Shared {
    explicit Shared(ClientEvents& e) : events(e) {}
    ClientEvents& events;
    Access access;
    std::map<ClientId, std::shared_ptr<BrowserSocket>> browsers;
    size_t connections = 0;
    ClientId next_client = 1;
    // The 1 tells Asio that a single thread runs the context. The handlers take no locks around
    // this struct and rest on that.
    net::io_context io{1};
};

// Counts a connection for as long as it lives.
class Counted {
public:
    explicit Counted(Shared& s) : shared_(s) { ++shared_.connections; }
    ~Counted() { --shared_.connections; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    Shared& shared_;
};

// One browser's WebSocket. The handler of each pending operation holds a shared_ptr to it, and the
// browser map holds one more from accepted() to finish(); when these are gone it is destroyed. It
// must be made with make_shared and started afterwards, since shared_from_this does not work in
// the constructor.
class BrowserSocket : public std::enable_shared_from_this<BrowserSocket> {
public:
    BrowserSocket(tcp::socket socket, Shared& shared, std::optional<uint32_t> window)
        : socket_(std::move(socket)),
          shared_(shared),
          counted_(shared),
          id_(shared.next_client++),
          window_(window) {}

    void start(http::request<http::empty_body> request) {
        websocket::stream_base::timeout timeout{};
        // This limit holds for the closing handshake as well as the opening one, so a browser that
        // does not answer async_close is still let go.
        timeout.handshake_timeout = REQUEST_TIME;
        timeout.idle_timeout = BROWSER_SILENCE;
        timeout.keep_alive_pings = true;
        socket_.set_option(timeout);
        socket_.read_message_max(MAX_BROWSER_MESSAGE);
        // A frame goes out as one WebSocket frame, in one write: split into
        // writes of 4 KB (Beast's default), the engine window's frames to 10
        // browsers were some 3,000 socket writes a second, and under Wine
        // those, not the encoding, held the frames back.
        socket_.auto_fragment(false);
        socket_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& r) { r.set(http::field::server, "panelhost"); }));
        socket_.async_accept(request,
                             [self = shared_from_this()](error_code e) { self->accepted(e); });
    }

    // queued_bytes_ includes the message being written, which leaves the queue only in written().
    // Were the limit 100 with 80 queued, 20 more bytes would fit and 21 would end the connection.
    // Once the socket is closing or finished, messages are dropped silently.
    void send(std::shared_ptr<const std::string> data, bool binary) {
        if (finished_ || closing_) return;
        if (queued_bytes_ + data->size() > MAX_QUEUED_BYTES) {
            finish();  // it has not read for long: what it lacks would only grow
            return;
        }
        queued_bytes_ += data->size();
        queue_.push_back({std::move(data), binary});
        if (!writing_) write_next();
    }

    // Writes what is queued, then closes.
    void close_after_queue() {
        // From here on send() drops new messages. If a write is under way, write_next closes when
        // it finds the queue empty; if none is, the queue is already empty, since send() starts a
        // write as soon as it queues.
        closing_ = true;
        if (!writing_) close_now();
    }

private:
    struct Outgoing {
        std::shared_ptr<const std::string> data;
        bool binary;
    };

    void accepted(error_code e) {
        // No joined event was pushed, so none for leaving is due: the handler held the last
        // reference and the socket goes with it.
        if (e) return;
        accepted_ = true;
        shared_.browsers[id_] = shared_from_this();
        shared_.events.push({ClientEventKind::joined, id_, window_, {}});
        read_next();
    }

    void read_next() {
        socket_.async_read(buffer_,
                           [self = shared_from_this()](error_code e, size_t) { self->read(e); });
    }

    void read(error_code e) {
        if (e) {
            finish();
            return;
        }
        const std::string text = beast::buffers_to_string(buffer_.data());
        // Emptied before the next read, which would otherwise append to this message.
        buffer_.consume(buffer_.size());
        const std::optional<BrowserMessage> message =
            socket_.got_text() ? parse_browser_message(text) : std::nullopt;
        if (!message) {
            finish();  // not our page: it sends nothing else
            return;
        }
        shared_.events.push({ClientEventKind::message, id_, std::nullopt, *message});
        read_next();
    }

    // Beast allows one write at a time on a stream. writing_ stays true until the queue runs
    // empty, and written() comes back here for the next message.
    void write_next() {
        if (queue_.empty()) {
            writing_ = false;
            if (closing_) close_now();
            return;
        }
        writing_ = true;
        socket_.binary(queue_.front().binary);
        // net::buffer only points at the data: the entry stays at the front of the queue until
        // written(), which keeps the string alive.
        socket_.async_write(
            net::buffer(*queue_.front().data),
            [self = shared_from_this()](error_code e, size_t) { self->written(e); });
    }

    void written(error_code e) {
        queued_bytes_ -= queue_.front().data->size();
        queue_.pop_front();
        if (e) {
            finish();
            return;
        }
        write_next();
    }

    void close_now() {
        if (finished_) return;
        socket_.async_close(websocket::close_code::normal,
                            [self = shared_from_this()](error_code) { self->finish(); });
    }

    // May be called from several handlers for the same socket: the flag lets it act once, so a
    // browser gives a single left event, and only after a joined one. Closing the TCP socket ends
    // the pending operations, whose handlers then let go of their references.
    void finish() {
        if (finished_) return;
        // Erasing the map entry drops a reference; this one keeps the object until the function is
        // done.
        const std::shared_ptr<BrowserSocket> keep = shared_from_this();
        finished_ = true;
        if (accepted_) {
            shared_.browsers.erase(id_);
            shared_.events.push({ClientEventKind::left, id_, std::nullopt, {}});
        }
        error_code ignored;
        beast::get_lowest_layer(socket_).socket().close(ignored);
    }

    websocket::stream<beast::tcp_stream> socket_;
    Shared& shared_;
    Counted counted_;
    ClientId id_;
    std::optional<uint32_t> window_;
    beast::flat_buffer buffer_;
    std::deque<Outgoing> queue_;
    size_t queued_bytes_ = 0;
    bool writing_ = false;
    bool closing_ = false;
    bool accepted_ = false;
    bool finished_ = false;
};

// One connection while it speaks plain HTTP. Only the handler of its pending read or write holds
// it, so it is destroyed when no further operation is started.
class PageRequest : public std::enable_shared_from_this<PageRequest> {
public:
    PageRequest(tcp::socket socket, Shared& shared)
        : stream_(std::move(socket)), shared_(shared), counted_(shared) {}

    void start() { read_next(); }

private:
    void read_next() {
        // A Beast parser takes a single message, so each request gets a new one. buffer_ stays, as
        // it may already hold the first bytes of the next request.
        parser_.emplace();
        parser_->header_limit(MAX_HEADER_BYTES);
        stream_.expires_after(REQUEST_TIME);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](error_code e, size_t) { self->read(e); });
    }

    void read(error_code e) {
        if (e == http::error::end_of_stream || e == beast::error::timeout) {
            close();
            return;
        }
        if (e == http::error::header_limit) {
            answer(http::status::request_header_fields_too_large, "text/plain; charset=utf-8",
                   "the request's headers are too large\n", false);
            return;
        }
        // A request with a body ends here too, since the parser is for empty_body. After a failed
        // parse it is unknown where the next request starts, so the connection is not kept.
        if (e) {
            answer(http::status::bad_request, "text/plain; charset=utf-8",
                   "not a request panelhost takes\n", false);
            return;
        }
        http::request<http::empty_body> request = parser_->release();
        Request asked;
        // These fields are views into request, which must not be moved or changed until
        // route_request has returned.
        asked.method = request.method_string();
        asked.target = request.target();
        asked.host = request[http::field::host];
        asked.origin = request[http::field::origin];
        asked.websocket = websocket::is_upgrade(request);
        const Routed routed = route_request(asked, shared_.access);
        const bool again = request.keep_alive();
        if (routed.status != 200) {
            answer(static_cast<http::status>(routed.status), "text/plain; charset=utf-8",
                   routed.why + "\n", again);
        } else if (routed.resource == Resource::page) {
            answer(http::status::ok, "text/html; charset=utf-8", page_html(shared_.access.key),
                   again);
        } else if (routed.resource == Resource::script) {
            answer(http::status::ok, "text/javascript; charset=utf-8", std::string(page_script()),
                   again);
        } else if (shared_.browsers.size() >= MAX_BROWSERS) {
            answer(http::status::service_unavailable, "text/plain; charset=utf-8",
                   "too many browsers on this panel at once\n", false);
        } else {
            // The page request's time limit must not run on into the WebSocket, which has its own
            // timeouts. Until this handler returns, both objects count as connections.
            stream_.expires_never();
            std::make_shared<BrowserSocket>(stream_.release_socket(), shared_, routed.window)
                ->start(std::move(request));
        }
    }

    void answer(http::status status, const char* type, std::string body, bool again) {
        // The handler shares the response because async_write refers to it until it is done. 11 is
        // HTTP/1.1 in Beast's numbering.
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::server, "panelhost");
        response->set(http::field::content_type, type);
        response->set(http::field::cache_control, "no-store");
        response->set("X-Content-Type-Options", "nosniff");
        response->set("X-Frame-Options", "DENY");
        response->set("Referrer-Policy", "no-referrer");
        response->set("Content-Security-Policy", CONTENT_POLICY);
        response->keep_alive(again);
        response->body() = std::move(body);
        response->prepare_payload();
        stream_.expires_after(REQUEST_TIME);
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response](error_code e, size_t) {
                              if (e || !response->keep_alive()) {
                                  self->close();
                              } else {
                                  self->read_next();
                              }
                          });
    }

    void close() {
        error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    Shared& shared_;
    Counted counted_;
    beast::flat_buffer buffer_{MAX_HEADER_BYTES};
    std::optional<http::request_parser<http::empty_body>> parser_;
};

}  // namespace

// Shared is declared first because the acceptor, the signals and the timer are built on its
// io_context and must be destroyed before it.
struct WebServer::Running {
    explicit Running(ClientEvents& events)
        : shared(events), acceptor(shared.io), signals(shared.io), retry(shared.io) {}
    Shared shared;
    tcp::acceptor acceptor;
    net::signal_set signals;
    net::steady_timer retry;
    std::thread thread;

    void accept_next() {
        acceptor.async_accept([this](error_code e, tcp::socket socket) {
            if (e == net::error::operation_aborted) return;
            if (e) {
                // Out of sockets or the like: try again in a while, not in a busy loop.
                retry.expires_after(std::chrono::milliseconds(100));
                retry.async_wait([this](error_code) { accept_next(); });
                return;
            }
            // Over the limit the socket is closed without an answer when it goes out of scope;
            // accepting goes on, so a later connection can take a freed place.
            if (shared.connections < MAX_CONNECTIONS) {
                // A frame's last few bytes would otherwise wait for the
                // browser's delayed acknowledgement of the ones before.
                error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<PageRequest>(std::move(socket), shared)->start();
            }
            accept_next();
        });
    }
};

WebServer::WebServer(const ServerSettings& settings, ClientEvents& events)
    : running_(std::make_unique<Running>(events)) {
    Running& r = *running_;
    error_code e;
    const net::ip::address address = net::ip::make_address(settings.address, e);
    if (e) {
        throw Error{
            .message = "--bind wants an IPv4 or IPv6 address, got '" + settings.address + "'",
            .exit_code = EXIT_USAGE};
    }
    // Anyone on the network could click the panel: not without a key.
    if (!address.is_loopback() && settings.key.empty()) {
        throw Error{.message = "--bind " + settings.address +
                               " lets other computers in: give a --key for them to use",
                    .exit_code = EXIT_USAGE};
    }
    const tcp::endpoint at(address, settings.port);
    const auto failed = [&](const char* what) {
        throw Error{.message = "cannot " + std::string(what) + " " + settings.address + " port " +
                               std::to_string(settings.port) + ": " + e.message()};
    };
    if (r.acceptor.open(at.protocol(), e)) failed("open a socket for");
#ifndef _WIN32
    // On Windows this would let another program take the same port.
    r.acceptor.set_option(net::socket_base::reuse_address(true), e);
#endif
    if (r.acceptor.bind(at, e)) failed("listen on");
    if (r.acceptor.listen(net::socket_base::max_listen_connections, e)) failed("listen on");
    r.shared.access.key = settings.key;
    // Asked from the socket because with port 0 the system picks one, and the keyless Host check
    // needs the real number. It is set before the thread starts and not changed later, so port()
    // reads it without a lock.
    r.shared.access.port = r.acceptor.local_endpoint().port();

    r.signals.add(SIGINT, e);
    r.signals.add(SIGTERM, e);
    r.signals.async_wait([&r](error_code failed_wait, int) {
        if (!failed_wait) r.shared.events.push({ClientEventKind::stop, 0, std::nullopt, {}});
    });
    r.accept_next();
    r.thread = std::thread([&r] { r.shared.io.run(); });
}

// The order matters: stop() makes run() return, join() leaves this as the only thread using the
// map, and the clear lets the sockets go while their io_context is still there.
WebServer::~WebServer() {
    running_->shared.io.stop();
    running_->thread.join();
    running_->shared.browsers.clear();
}

uint16_t WebServer::port() const { return running_->shared.access.port; }

void WebServer::send_frame(ClientId client, std::shared_ptr<const std::string> message) {
    Shared& s = running_->shared;
    net::post(s.io, [&s, client, message = std::move(message)]() mutable {
        const auto it = s.browsers.find(client);
        // The copied shared_ptr keeps the browser through send(), which may finish it and erase
        // this map entry.
        if (it != s.browsers.end()) std::shared_ptr<BrowserSocket>(it->second)->send(message, true);
    });
}

void WebServer::send_text(ClientId client, std::string text) {
    Shared& s = running_->shared;
    auto message = std::make_shared<const std::string>(std::move(text));
    net::post(s.io, [&s, client, message]() {
        const auto it = s.browsers.find(client);
        if (it != s.browsers.end())
            std::shared_ptr<BrowserSocket>(it->second)->send(message, false);
    });
}

void WebServer::refuse(ClientId client, std::string text) {
    Shared& s = running_->shared;
    auto message = std::make_shared<const std::string>(std::move(text));
    // Both steps go in one handler and in this order, since send() drops the text once the socket
    // is closing.
    net::post(s.io, [&s, client, message]() {
        const auto it = s.browsers.find(client);
        if (it == s.browsers.end()) return;
        const std::shared_ptr<BrowserSocket> browser = it->second;
        browser->send(message, false);
        browser->close_after_queue();
    });
}

}  // namespace host::serve
