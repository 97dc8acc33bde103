/*
 * Formats a ParseError for the user, leaving out a line number below 1.
 */
#include "parse_error.h"

namespace designer {

std::string error_message(const ParseError& error) {
    if (error.line <= 0) return error.source + ": " + error.what;
    return error.source + ":" + std::to_string(error.line) + ": " + error.what;
}

}  // namespace designer
