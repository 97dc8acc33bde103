/*
 * Builds the text forms of numbers and quoted input that messages use, and takes separated fields
 * apart. trim and split_fields return views into the caller's text, which must outlive them; the
 * formatting functions return strings of their own.
 */
#include "text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace host {

std::string format_hex(uint64_t value, HexLetters letters, int min_digits) {
    static constexpr char lower[] = "0123456789abcdef";
    static constexpr char upper[] = "0123456789ABCDEF";
    const char* digits = letters == HexLetters::upper ? upper : lower;
    // A 64-bit value has at most sixteen hex digits, collected lowest first. The loop runs before
    // it tests, so zero still gives one digit.
    char reversed[16];
    int count = 0;
    do {
        reversed[count++] = digits[value & 0xf];
        value >>= 4;
    } while (value != 0);
    std::string out = "0x";
    // The "0x" is not counted: 0x1f with min_digits 4 has two digits and gets two zeros, "0x001f".
    for (int i = count; i < min_digits; ++i) out += '0';
    while (count > 0) out += reversed[--count];
    return out;
}

std::string format_double(double value) {
    // Every NaN is "nan", whatever its sign bit: "-nan" would not read back.
    if (std::isnan(value)) return "nan";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so the length comes from result.ptr.
    return std::string(buffer, result.ptr);
}

std::string in_quotes(std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string listed(const std::vector<std::string_view>& words, std::string_view last_joint) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += i + 1 == words.size() ? last_joint : std::string_view(", ");
        out += words[i];
    }
    return out;
}

namespace {
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
}  // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> split_fields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    while (true) {
        // For the last field end is npos and substr takes the rest, so "a," gives "a" and an empty
        // field.
        const size_t end = text.find(separator);
        fields.push_back(trim(text.substr(0, end)));
        if (end == std::string_view::npos) return fields;
        text.remove_prefix(end + 1);
    }
}

size_t edit_distance(std::string_view a, std::string_view b) {
    // One row serves the whole table: row[j] is the distance from the part of a read so far to b's
    // first j characters, and diagonal keeps the entry overwritten one step before.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace host
