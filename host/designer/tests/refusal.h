#pragma once
// What the parsers' tests read of a refused input: the one line the user sees.

#include <string>

#include "error.h"

namespace designer {

// The formatted error the call throws, or "" when it returns. A syntax error
// must come with EXIT_USAGE and a line; `expected_code` says which is wanted.
template <class Call>
std::string refusal(Call&& call, host::ExitCode expected_code = host::EXIT_USAGE) {
    try {
        call();
    } catch (const host::Error& e) {
        if (e.exit_code != expected_code)
            return "exit code " + std::to_string(e.exit_code) + ": " + format_error(e);
        return host::format_error(e);
    }
    return "";
}

}  // namespace designer
