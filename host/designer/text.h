#pragma once
// Small text helpers the three parsers share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace designer {

std::string_view trim(std::string_view text);
std::string to_lower(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

// The lines of a file without their line ends (LF or CRLF) and without a leading
// UTF-8 byte order mark; line i of the result is file line i + 1.
std::vector<std::string_view> split_lines(std::string_view text);

// A double in the shortest form that reads back as the same value.
std::string format_double(double value);
// "a, b or c" with `last_joint` " or ": the words with ", " between them, and
// `last_joint` before the last.
std::string listed(const std::vector<std::string_view>& words, std::string_view last_joint);
// "0x10106"
std::string format_hex(uint32_t value);
// Text in double quotes, with \" \\ and \xNN for bytes outside printable ASCII,
// so that a message shows exactly which characters were found.
std::string in_quotes(std::string_view text);

}  // namespace designer
