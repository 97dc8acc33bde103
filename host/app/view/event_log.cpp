/*
 * Formats event numbers as text lines and keeps the latest in a bounded deque, newest at the
 * front.
 */
#include "event_log.h"

#include "text_format.h"

namespace host::view {

std::string event_line(uint32_t event, const SimulatorModel& model) {
    const std::string name = model.event_name(event);
    const std::string number = format_hex(event);
    return name.empty() ? number : number + " " + name;
}

void EventLog::add(const std::vector<uint32_t>& events, const SimulatorModel& model) {
    for (uint32_t e : events) {
        lines_.push_front(event_line(e, model));
        // One line goes in per pass, so dropping one keeps the bound.
        if (lines_.size() > capacity_) lines_.pop_back();
    }
}

}  // namespace host::view
