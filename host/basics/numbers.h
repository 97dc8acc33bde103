#pragma once

// Numbers as users write them, in every file and on the command line alike:
// decimal, or 0x hexadecimal for whole numbers. A leading zero is just a zero
// (010 is ten, never octal). The whole text must be the number; blanks around
// it are the caller's to trim. Nothing means "not such a number".

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

std::optional<uint32_t> parse_uint32(std::string_view text);
// A minus sign goes with decimal only ("-0x10" is refused).
std::optional<int32_t> parse_int32(std::string_view text);
// Decimal with optional sign, fraction and exponent; 0x hex whole numbers; nan,
// inf and -inf in any case.
std::optional<double> parse_double(std::string_view text);

// Decimal digits alone (no sign, no 0x, no blanks), leading zeros allowed, at
// most `largest`: the numbers of the formats programs write to each other (feed
// addresses, the browser page's messages), which no user types.
std::optional<uint32_t> parse_digits(std::string_view text, uint32_t largest);

}  // namespace host
