#pragma once

// When the live window runs its next panel cycle. Windows timers fire only at
// whole milliseconds, so a timer of the cycle's own length runs 60 Hz at 58.8
// (17 ms) and 18 Hz at 17.9 (56 ms); the window's timer fires several times a
// cycle instead, and the pacer keeps the cycles on a schedule of exact periods.

namespace host::view {

class CyclePacer {
public:
    explicit CyclePacer(double rate_hz) : period_(1.0 / rate_hz) {}

    // Whether a cycle is due at `now` (seconds, from any steady clock). The
    // first call starts the schedule. A cycle a little late is made up at
    // the next firings; one late by more than two periods (the window was
    // dragged, the machine was busy) restarts the schedule from now, so that the
    // panel goes on at its rate instead of running the missed cycles at once.
    bool due(double now);

    // How often the window's timer fires, in whole milliseconds: a quarter of a
    // period, so that a cycle starts at most that late.
    unsigned timer_ms() const;

private:
    double period_;
    double next_ = 0;
    bool started_ = false;
};

}  // namespace host::view
