/*
 * Makes the single line a user reads about a failure: a host error gets its location in front,
 * with the line number only when a file is named, and both memory exceptions share one message.
 */
#include "error.h"

#include <new>
#include <stdexcept>

namespace host {

std::string format_error(const Error& error) {
    std::string out;
    if (!error.file.empty()) {
        out.append(error.file);
        if (error.line > 0) out.append(":").append(std::to_string(error.line));
        out.append(": ");
    }
    out.append(error.message);
    return out;
}

bool out_of_memory(const std::exception& e) {
    return dynamic_cast<const std::bad_alloc*>(&e) != nullptr ||
           dynamic_cast<const std::length_error*>(&e) != nullptr;
}

std::string exception_message(const std::exception& e) {
    return out_of_memory(e) ? OUT_OF_MEMORY : e.what();
}

}  // namespace host
