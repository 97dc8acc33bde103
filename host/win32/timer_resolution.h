#pragma once

// The system's timers and waits to the millisecond, for a live loop's pacing.
// Windows holds a timer message and a timed wait to its tick (about 15.6 ms)
// unless a program asks for more, so that a 60 Hz panel would run at about 32
// frames a second; the request lasts while what this returns is held.

#include <memory>

#include "commands.h"

namespace host {

// Nothing when the system refuses; the loop then paces as well as it can.
std::unique_ptr<HeldSetting> hold_fine_timers();

}  // namespace host
