/*
 * Advances the due time by whole periods, so a late timer firing does not shift the schedule.
 */
#include "cycle_pacer.h"

#include <algorithm>
#include <cmath>

namespace host::view {

bool CyclePacer::due(double now) {
    if (!started_) {
        started_ = true;
        next_ = now + period_;
        return true;
    }
    if (now < next_) return false;
    next_ += period_;
    // At a 0.1 s period due at 1.0, a call at 1.25 restarts at 1.35.
    if (now - next_ > period_) next_ = now + period_;
    return true;
}

unsigned CyclePacer::timer_ms() const {
    return static_cast<unsigned>(std::max(1.0, std::floor(period_ * 1000.0 / 4.0)));
}

}  // namespace host::view
