#pragma once
// Small text helpers the three parsers share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text_format.h"

namespace designer {

// The host's own, under the names the parsers use.
using host::edit_distance;
using host::format_double;
using host::format_hex;
using host::in_quotes;
using host::listed;
using host::split_fields;
using host::trim;

std::string to_lower(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

// The lines of a file without their line ends (LF or CRLF) and without a leading
// UTF-8 byte order mark; line i of the result is file line i + 1.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace designer
