/*
 * Raises the system timer rate to one millisecond and ties the matching release to the destructor
 * of the object handed out.
 */
#include "timer_resolution.h"

#include <windows.h>

#include <mmsystem.h>

namespace host {

namespace {

constexpr UINT FINEST_MS = 1;

struct FineTimers : HeldSetting {
    ~FineTimers() override { timeEndPeriod(FINEST_MS); }
};

}  // namespace

std::unique_ptr<HeldSetting> hold_fine_timers() {
    if (timeBeginPeriod(FINEST_MS) != TIMERR_NOERROR) return nullptr;
    return std::make_unique<FineTimers>();
}

}  // namespace host
