#pragma once

// The live feed's socket on Windows: Winsock, UDP, non-blocking.

#include <memory>

#include "datagram_socket.h"

namespace host {

// Bound to `address`; throws Error saying why not.
std::unique_ptr<feed::DatagramSocket> open_udp_socket(const feed::FeedAddress& address);

}  // namespace host
