#pragma once

// The host's one way to fail. A function in host/ that cannot do its job throws
// host::Error; it returns its result otherwise. Nothing else reports failure:
// no error strings, no result structs with an error field, no bool with an
// out-parameter. The command line catches Error once, prints format_error() as
// its one line on standard error and exits with the error's exit code. Where a
// session can go on (bench, the live window), the caller catches it per gauge,
// marks that gauge failed and goes on with the rest.

#include <cstdint>
#include <string>

namespace host {

enum ExitCode {
    EXIT_DONE = 0,
    EXIT_FAILED = 1,  // an expectation failed, or a file, module or gauge could not be used
    EXIT_USAGE = 2,   // a wrong command line, or a syntax error in an input file
};

// Thrown as `throw Error{.file = path, .line = n, .message = "..."}`.
struct Error {
    std::string file;     // as the user named it; empty when no file is concerned
    uint32_t line = 0;    // 1-based; 0 when there is no line
    std::string message;  // "expected ...", without the location
    ExitCode exit_code = EXIT_FAILED;
};

// "file:line: message", "file: message" without a line, "message" without a file.
std::string format_error(const Error& error);

// The message of an Error made from std::bad_alloc: a window or gauge drawn at
// thousands of pixels each way does not fit a 32-bit process.
inline constexpr const char* OUT_OF_MEMORY =
    "not enough memory for the pictures (a window or gauge drawn too large?)";

}  // namespace host
