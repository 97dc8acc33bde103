/*
 * Opens a bound UDP socket and wraps it in an object that closes it on destruction. Winsock is
 * started once per process, before the first socket is made. The socket is switched to
 * non-blocking, so a caller waits in a select with a time limit and then receives until nothing
 * comes back.
 */
#include "udp_socket.h"

#include <winsock2.h>

#include <string>

#include "error.h"

namespace host {

namespace {

// Room for a few hundred datagrams of a full set: a panel busy drawing for a
// moment loses none.
constexpr int RECEIVE_BUFFER_BYTES = 1 << 20;

std::string winsock_reason(int code) {
    switch (code) {
        case WSAEADDRINUSE:
            return "the port is in use";
        case WSAEADDRNOTAVAIL:
            return "this machine has no such address";
        case WSAEACCES:
            return "not allowed";
        default:
            return "Winsock error " + std::to_string(code);
    }
}

class WinsockUdp : public feed::DatagramSocket {
public:
    explicit WinsockUdp(SOCKET s) : socket_(s) {}
    ~WinsockUdp() override { closesocket(socket_); }
    WinsockUdp(const WinsockUdp&) = delete;
    WinsockUdp& operator=(const WinsockUdp&) = delete;

    std::optional<feed::ReceivedDatagram> receive(std::span<char> buffer) override {
        // Windows reports an earlier send's "port unreachable" on a later
        // receive; that says nothing about the datagrams waiting.
        for (int tries = 0; tries < 8; ++tries) {
            sockaddr_in from{};
            int from_size = sizeof from;
            const int n = recvfrom(socket_, buffer.data(), static_cast<int>(buffer.size()), 0,
                                   reinterpret_cast<sockaddr*>(&from), &from_size);
            feed::ReceivedDatagram d;
            d.sender = {.ip = ntohl(from.sin_addr.s_addr), .port = ntohs(from.sin_port)};
            if (n != SOCKET_ERROR) {
                d.size = static_cast<size_t>(n);
                return d;
            }
            const int error = WSAGetLastError();
            // The datagram was longer than the buffer: Winsock has filled the buffer and dropped
            // the rest, and the sender is known, so the cut datagram is handed over marked as
            // such.
            if (error == WSAEMSGSIZE) {
                d.size = buffer.size();
                d.truncated = true;
                return d;
            }
            // An empty queue (WSAEWOULDBLOCK) ends here too. Just a reset is tried again, at most
            // 8 times in all, so a run of them cannot hold the caller.
            if (error != WSAECONNRESET) return std::nullopt;
        }
        return std::nullopt;
    }

    bool wait(double seconds) override {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        // Zero or less makes select a mere look. For 1.5 seconds micro is 1500000, split into 1
        // second and 500000 microseconds.
        const long micro = seconds > 0 ? static_cast<long>(seconds * 1e6) : 0;
        timeval limit{.tv_sec = micro / 1000000, .tv_usec = micro % 1000000};
        return select(0, &readable, nullptr, nullptr, &limit) > 0;
    }

private:
    SOCKET socket_;
};

}  // namespace

std::unique_ptr<feed::DatagramSocket> open_udp_socket(const feed::FeedAddress& address) {
    const std::string where = "udp:" + feed::address_text(address);
    // Runs on the first call; the outcome is kept, so a failed start is not tried again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throw Error{.message = "cannot listen on " + where + ": Winsock does not start"};
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        throw Error{.message =
                        "cannot listen on " + where + ": " + winsock_reason(WSAGetLastError())};
    }
    // Owned from here on, so that the throw after a failed bind closes the socket.
    auto owned = std::make_unique<WinsockUdp>(s);
    u_long non_blocking = 1;
    ioctlsocket(s, FIONBIO, &non_blocking);
    const int size = RECEIVE_BUFFER_BYTES;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(address.port);
    at.sin_addr.s_addr = htonl(address.ip);
    if (bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == SOCKET_ERROR) {
        throw Error{.message =
                        "cannot listen on " + where + ": " + winsock_reason(WSAGetLastError())};
    }
    return owned;
}

}  // namespace host
