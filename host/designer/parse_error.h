#pragma once
// What every designer parser returns: the parsed record, or the one error that
// stopped it, located by file and line the way compilers print them.

#include <string>
#include <variant>

namespace designer {

struct ParseError {
    std::string source;  // the file name as the user gave it
    int line;            // 1-based; 0 when the file itself could not be read
    std::string what;    // "expected ...", without the location
};

// "panel.cfg:12: expected ..." (or "panel.cfg: cannot read the file" for line 0).
std::string error_message(const ParseError& error);

template <class T>
using Parsed = std::variant<T, ParseError>;

}  // namespace designer
