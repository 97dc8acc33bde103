/*
 * Parses one datagram in a single pass over its bytes, pair by pair. An id runs to its '=' and a
 * value to the next comma; the first character of the id decides whether it is a name or a number,
 * while seq is set apart as the datagram's own number. The first fault ends the pass and empties
 * the result, so pairs read before it are not left looking valid. Names in the result are views
 * and hold only while the caller's bytes stay unchanged.
 */
#include "datagram.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace host::feed {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool starts_name(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool in_name(char c) { return starts_name(c) || is_digit(c) || c == '.'; }

int hex_digit(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class Number { whole, too_large, not_a_number };

// A variable number, decimal or 0x hexadecimal, as the whole of `text`.
Number variable_number(std::string_view text, uint32_t& out) {
    // A bare "0x" is too short to count as hexadecimal and then fails as decimal at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const uint64_t base = hex ? 16 : 10;
    uint64_t n = 0;
    bool too_large = false;
    for (char c : hex ? text.substr(2) : text) {
        const int d = hex ? hex_digit(c) : (is_digit(c) ? c - '0' : -1);
        if (d < 0) return Number::not_a_number;
        n = n * base + static_cast<uint64_t>(d);
        // Held at the 32-bit maximum, so the next step cannot overflow 64 bits however long the
        // text is. The scan goes on, because a later bad character makes the id no number at all
        // rather than one too large.
        if (n > UINT32_MAX) {
            too_large = true;
            n = UINT32_MAX;
        }
    }
    out = static_cast<uint32_t>(n);
    return too_large ? Number::too_large : Number::whole;
}

// Keeps out the "inf" and "nan" that from_chars would accept, with or without a minus sign.
bool starts_decimal(std::string_view text) {
    const size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    return i < text.size() && (is_digit(text[i]) || text[i] == '.');
}

std::optional<uint64_t> sequence_number(std::string_view text) {
    // The largest 64-bit number has 20 digits, so longer text is refused even if it is padded with
    // zeros.
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace

// Empty bytes or a lone line end are no fault: they give a result with no pairs. Offsets count
// from the start of the datagram.
std::optional<DatagramFault> parse_datagram(std::string_view bytes, ParsedDatagram& out) {
    out.seq.reset();
    // Old pairs stay in the array; only those below `count` belong to this datagram.
    out.count = 0;
    const size_t newline = bytes.find('\n');
    if (newline != std::string_view::npos) {
        if (newline + 1 != bytes.size())
            return DatagramFault{newline + 1, "text after the newline"};
        bytes.remove_suffix(1);
        if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    }
    if (bytes.empty()) return std::nullopt;
    const char* const start = bytes.data();
    auto fault = [&](const char* at, std::string_view why) {
        out.count = 0;
        out.seq.reset();
        return DatagramFault{static_cast<size_t>(at - start), why};
    };
    const char* p = start;
    const char* const end = start + bytes.size();
    for (bool first = true;; first = false) {
        // The id, up to its '='.
        const char* const id_start = p;
        while (p != end && *p != '=' && *p != ',') {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c > 0x7e) return fault(p, "a control character or a byte beyond ASCII");
            ++p;
        }
        const std::string_view id(id_start, static_cast<size_t>(p - id_start));
        // The scan above also stops at a comma, so "65,364=1" is a fault at byte 0 instead of an
        // id with a comma in it.
        if (p == end || *p != '=') {
            return fault(id_start, id.empty() ? "an empty pair" : "a pair without '='");
        }
        if (id.empty()) return fault(id_start, "an empty id");
        ++p;
        // The value, up to the next ',' or the end.
        const char* const value_start = p;
        while (p != end && *p != ',') ++p;
        const std::string_view text(value_start, static_cast<size_t>(p - value_start));

        if (id == "seq") {
            // Also catches a second seq, since only the first pair may be one.
            if (!first) return fault(id_start, "seq after the first pair");
            out.seq = sequence_number(text);
            if (!out.seq) return fault(value_start, "a seq that is not a whole number");
        } else {
            // Checked before the slot is taken, as the array has exactly MAX_PAIRS of them. seq
            // does not use one up.
            if (out.count == MAX_PAIRS) return fault(id_start, "too many pairs");
            FeedPair& pair = out.pairs[out.count];
            if (starts_name(id[0])) {
                if (id.size() > MAX_NAME_LENGTH) return fault(id_start, "a name longer than 32");
                for (char c : id) {
                    if (!in_name(c))
                        return fault(id_start, "an id that is neither a number nor a name");
                }
                pair.name = id;
                pair.id = 0;
            } else {
                const Number kind = variable_number(id, pair.id);
                if (kind == Number::not_a_number)
                    return fault(id_start, "an id that is neither a number nor a name");
                if (kind == Number::too_large)
                    return fault(id_start, "a variable number above 0xFFFFFFFF");
                pair.name = {};
            }
            // No '+', blanks, "inf", "nan" or hexadecimal: digits, a point, an exponent.
            double value = 0;
            const auto [value_end, error] = std::from_chars(text.data(), text.data() + text.size(),
                                                            value, std::chars_format::general);
            // A number too large for a double is still read to its end, so "1e999" passes this
            // check and is reported below as out of range, while "1e999x" fails here.
            if (!starts_decimal(text) || value_end != text.data() + text.size() ||
                error == std::errc::invalid_argument) {
                return fault(value_start, "a value that is not a decimal number");
            }
            if (error == std::errc::result_out_of_range || !std::isfinite(value)) {
                return fault(value_start, "a value out of range");
            }
            pair.value = value;
            ++out.count;
        }
        if (p == end) return std::nullopt;
        ++p;  // the ','
        // A comma must be followed by another pair: "65=1," is a fault at byte 5, just past its
        // end.
        if (p == end) return fault(p, "an empty pair");
    }
}

}  // namespace host::feed
