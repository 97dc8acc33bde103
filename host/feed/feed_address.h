#pragma once

// Where a feed listens and whom it hears: IPv4 addresses and UDP ports as the
// command line writes them, "udp:[ADDR:]PORT" and "ADDR".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::feed {

struct FeedAddress {
    uint32_t ip = 0;  // in host order: 127.0.0.1 is 0x7F000001
    uint16_t port = 0;

    bool operator==(const FeedAddress&) const = default;
};

constexpr uint32_t LOOPBACK = 0x7F000001;

// A dotted IPv4 address, four decimal parts 0-255 ("127.0.0.1").
std::optional<uint32_t> parse_ipv4(std::string_view text);
// "udp:PORT" (on 127.0.0.1) or "udp:ADDR:PORT", PORT 1-65535.
std::optional<FeedAddress> parse_feed_spec(std::string_view text);

bool is_loopback(uint32_t ip);  // 127.0.0.0/8
std::string ipv4_text(uint32_t ip);
std::string address_text(const FeedAddress& address);  // "127.0.0.1:49200"

}  // namespace host::feed
