#pragma once

// One feed datagram: a line of ASCII `ID=VALUE` pairs separated by commas and
// ended by a newline, as a sender inside the simulator or FlightGear's generic
// protocol writes it:
//
//   seq=1042,65=1300.5,364=1,itt_1=1150\n
//
// ID is a variable number (decimal or 0x hexadecimal) or a name (the model
// file's aliases; resolving it is the feed's job); VALUE is a finite C-locale
// decimal number. An optional first pair `seq=N` numbers the datagram so that
// one arriving late can be dropped. A "\r\n" ending is taken as "\n", and a
// datagram without its newline is taken whole. Parsing allocates nothing: the
// pairs point into the datagram's bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace host::feed {

// A sender splits a larger set over several datagrams.
constexpr size_t MAX_DATAGRAM_BYTES = 1400;
// The shortest pair, "1=0,", takes four bytes.
constexpr size_t MAX_PAIRS = MAX_DATAGRAM_BYTES / 4;
constexpr size_t MAX_NAME_LENGTH = 32;

struct FeedPair {
    uint32_t id = 0;        // the variable number, when the pair gives one
    std::string_view name;  // else the name it gives, inside the datagram
    double value = 0;
};

struct ParsedDatagram {
    std::optional<uint64_t> seq;
    size_t count = 0;
    std::array<FeedPair, MAX_PAIRS> pairs;
};

struct DatagramFault {
    size_t offset = 0;     // the byte where the datagram stops making sense
    std::string_view why;  // a phrase: "a value that is not a decimal number"
};

// Parses `bytes` into `out` whole, or returns why it cannot (then `out` holds
// nothing to apply).
std::optional<DatagramFault> parse_datagram(std::string_view bytes, ParsedDatagram& out);

}  // namespace host::feed
