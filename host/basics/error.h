#pragma once

// The host's one way to fail. A function in host/ that cannot do its job throws
// host::Error; it returns its result otherwise. Nothing else reports failure:
// no error strings, no result structs with an error field, no bool with an
// out-parameter. The command line catches Error once, prints format_error() as
// its one line on standard error and exits with the error's exit code. Where a
// session can go on (bench, the live window), the caller catches it per gauge,
// marks that gauge failed and goes on with the rest.

#include <cstdint>
#include <exception>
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

// The message of an Error made from std::bad_alloc. Pictures are refused by
// their size before they are allocated (picture_limit.h), so running out is
// anything at all: a trace, a script, a module's buffers, serve's frames. The
// one who catches it adds what was being done where it knows.
inline constexpr const char* OUT_OF_MEMORY = "not enough memory";

// Whether an exception of the standard library is running out of memory:
// std::bad_alloc, or std::length_error (a size too large to ask for at all).
bool out_of_memory(const std::exception& e);

// The one line an exception of the standard library gives the user: its own
// text, or OUT_OF_MEMORY for running out, whose own texts ("std::bad_alloc",
// "vector::reserve") name the library's type instead of the cause.
std::string exception_message(const std::exception& e);

}  // namespace host
