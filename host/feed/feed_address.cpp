/*
 * Turns the address texts of the command line into FeedAddress values, and such values back into
 * text. parse_feed_spec cuts the port off at the last colon and gives what stands before it to
 * parse_ipv4; both read their numbers through decimal. A text that fails in one part gives
 * nullopt, not a half-filled address.
 */
#include "feed_address.h"

#include "numbers.h"

namespace host::feed {

namespace {

// A decimal number without sign or blanks, at most five digits and `largest`.
std::optional<uint32_t> decimal(std::string_view text, uint32_t largest) {
    // The length is checked apart from the value, so leading zeros cannot stretch a number:
    // "000080" is refused although 80 is in range.
    if (text.size() > 5) return std::nullopt;
    return parse_digits(text, largest);
}

}  // namespace

std::optional<uint32_t> parse_ipv4(std::string_view text) {
    uint32_t ip = 0;
    for (int part = 0; part < 4; ++part) {
        // The fourth part runs to the end of the text, so in "1.2.3.4.5" it is "4.5", which is no
        // number.
        const size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos) return std::nullopt;
        const std::optional<uint32_t> n = decimal(text.substr(0, dot), 255);
        if (!n || dot > 3) return std::nullopt;
        ip = ip << 8 | *n;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return ip;
}

std::optional<FeedAddress> parse_feed_spec(std::string_view text) {
    constexpr std::string_view SCHEME = "udp:";
    if (!text.starts_with(SCHEME)) return std::nullopt;
    text.remove_prefix(SCHEME.size());
    FeedAddress address{.ip = LOOPBACK};
    const size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        const std::optional<uint32_t> ip = parse_ipv4(text.substr(0, colon));
        if (!ip) return std::nullopt;
        address.ip = *ip;
        text.remove_prefix(colon + 1);
    }
    const std::optional<uint32_t> port = decimal(text, 65535);
    if (!port || *port == 0) return std::nullopt;
    address.port = static_cast<uint16_t>(*port);
    return address;
}

bool is_loopback(uint32_t ip) { return ip >> 24 == 127; }

std::string ipv4_text(uint32_t ip) {
    return std::to_string(ip >> 24) + "." + std::to_string(ip >> 16 & 0xFF) + "." +
           std::to_string(ip >> 8 & 0xFF) + "." + std::to_string(ip & 0xFF);
}

std::string address_text(const FeedAddress& address) {
    return ipv4_text(address.ip) + ":" + std::to_string(address.port);
}

}  // namespace host::feed
