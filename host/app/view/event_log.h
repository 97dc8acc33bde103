#pragma once

// The events the gauges sent, newest first, named as the simulator model file
// names them.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "simulator_model.h"

namespace host::view {

// "0x10106 HDG", or "0x10106" when the model file gives the event no name.
std::string event_line(uint32_t event, const SimulatorModel& model);

class EventLog {
public:
    explicit EventLog(size_t capacity = 200) : capacity_(capacity) {}
    // Adds the events in the order they were sent; the oldest beyond the
    // capacity are dropped.
    void add(const std::vector<uint32_t>& events, const SimulatorModel& model);
    const std::deque<std::string>& newest_first() const { return lines_; }

private:
    size_t capacity_;
    std::deque<std::string> lines_;
};

}  // namespace host::view
