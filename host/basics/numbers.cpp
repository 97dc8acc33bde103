/*
 * Parses numbers strictly: blanks around the text, leftover characters or a value out of range
 * give an empty result, not a partial number. Whole numbers and the hexadecimal form of doubles
 * share one template, while decimal doubles and plain digit strings have their own paths.
 */
#include "numbers.h"

#include <charconv>
#include <limits>

namespace host {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A bare "0x" is too short to count as a prefix; it is then read as decimal, stops at the x and is
// refused.
bool has_hex_prefix(std::string_view text) {
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// from_chars with base 10 or 16 never reads a prefix or a plus sign itself, so
// "0x" and "+" only get in as the code below lets them.
template <class Int>
std::optional<Int> parse_whole(std::string_view text) {
    int base = 10;
    if (has_hex_prefix(text)) {
        text.remove_prefix(2);
        base = 16;
        // For a signed type from_chars would accept a minus here and read "0x-5" as -5.
        if (text.starts_with('-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    Int value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars succeeds on a leading number alone: "12a" gives 12 and stops at the a, so the end
    // must be checked too.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<uint32_t> parse_uint32(std::string_view text) { return parse_whole<uint32_t>(text); }

std::optional<int32_t> parse_int32(std::string_view text) {
    if (text.starts_with('-') && has_hex_prefix(text.substr(1))) return std::nullopt;
    return parse_whole<int32_t>(text);
}

std::optional<double> parse_double(std::string_view text) {
    if (has_hex_prefix(text)) {
        // Hexadecimal is limited to 32 bits even for a double: "0xffffffff" gives 4294967295, and
        // "0x100000000" is refused.
        auto whole = parse_whole<uint32_t>(text);
        if (!whole) return std::nullopt;
        return static_cast<double>(*whole);
    }
    // from_chars also takes "infinity" and "nan(...)"; the short spellings are enough.
    if (same_ignoring_case(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
    if (same_ignoring_case(text, "inf")) return std::numeric_limits<double>::infinity();
    if (same_ignoring_case(text, "-inf")) return -std::numeric_limits<double>::infinity();
    if (text.empty() || !(text[0] == '-' || text[0] == '.' || (text[0] >= '0' && text[0] <= '9'))) {
        return std::nullopt;
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<uint32_t> parse_digits(std::string_view text, uint32_t largest) {
    if (text.empty()) return std::nullopt;
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<uint64_t>(c - '0');
        // Checking after each digit keeps n within 32 bits before the next step, so the 64-bit
        // product cannot overflow however long the text is. With a largest of 255, "256" passes 2
        // and 25 and is refused at 256.
        if (n > largest) return std::nullopt;
    }
    return static_cast<uint32_t>(n);
}

}  // namespace host
