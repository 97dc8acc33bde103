#include "error.h"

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

}  // namespace host
