#pragma once

// The host's one way to show a number or a user's text in a message, and to cut
// a line of comma-separated fields: every command, parser and report uses
// these, so a value reads the same wherever it is shown.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class HexLetters { lower, upper };

// "0x" and the digits, at least `min_digits` of them (zeros in front):
// "0x10106" as ids and events are written; upper case and eight digits as
// addresses and exception codes read in a debugger ("0x0040A1C0").
std::string format_hex(uint64_t value, HexLetters letters = HexLetters::lower, int min_digits = 1);

// The shortest form that reads back as the same double; "nan", "inf", "-inf"
// as the number parser reads them.
std::string format_double(double value);

// A user's text in double quotes, with \" \\ and \xNN for bytes outside
// printable ASCII, so that a message shows exactly which characters were found.
std::string in_quotes(std::string_view text);

// "a, b or c" with `last_joint` " or ": the words with ", " between them, and
// `last_joint` before the last.
std::string listed(const std::vector<std::string_view>& words, std::string_view last_joint);

// Without the blanks (space, tab, line ends, vertical tab, form feed) at either end.
std::string_view trim(std::string_view text);

// The fields between the separators, each trimmed: "a, b,,c" is a, b, "" and c;
// an empty text is one empty field.
std::vector<std::string_view> split_fields(std::string_view text, char separator);

// The fewest one-character insertions, deletions and substitutions that turn one
// text into the other (Levenshtein's distance): how near a typo lies to a name
// or number the user may have meant.
size_t edit_distance(std::string_view a, std::string_view b);

}  // namespace host
