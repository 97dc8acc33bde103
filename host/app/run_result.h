#pragma once

// How a run of a script, a trace or a panel ends: the exit code the command
// line gives back and the one line it prints.

#include <string>

#include "error.h"

namespace host {

// What a run says when the machine cannot hold what it was asked to draw: a
// window or gauge drawn at thousands of pixels each way in a 32-bit process.
inline constexpr const char* OUT_OF_MEMORY = "not enough memory for the pictures (a window or gauge drawn too large?)";

struct RunResult {
    int exit_code = EXIT_DONE;
    std::string error;  // one line, located ("hdg.script:7: ..."); empty when done
};

}  // namespace host
