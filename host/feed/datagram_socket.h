#pragma once

// The one thing a feed needs of the operating system: a UDP socket bound to an
// address, read without blocking. The Windows layer makes it with Winsock
// (host/win32/udp_socket.cpp); tests hand the feed datagrams of their own.

#include <cstddef>
#include <optional>
#include <span>

#include "feed_address.h"

namespace host::feed {

struct ReceivedDatagram {
    size_t size = 0;         // the bytes stored, at most the buffer's size
    bool truncated = false;  // the datagram was longer than the buffer
    FeedAddress sender;
};

class DatagramSocket {
public:
    virtual ~DatagramSocket() = default;
    // The next datagram waiting, stored into `buffer`; nothing, at once, when
    // none waits or the socket fails.
    virtual std::optional<ReceivedDatagram> receive(std::span<char> buffer) = 0;
    // Waits at most `seconds` for a datagram; whether one waits now.
    virtual bool wait(double seconds) = 0;
};

}  // namespace host::feed
