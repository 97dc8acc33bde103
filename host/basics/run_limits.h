#pragma once

// How long a run may be, in one place: `render --cycles`, a script's `cycles`
// and the time a trace spans all stop here, so that a number in a file cannot
// keep the host busy for days.

#include <cstdint>

namespace host {

constexpr uint32_t MAX_CYCLES = 100'000'000;  // panel cycles of one run or command

}  // namespace host
