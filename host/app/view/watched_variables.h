#pragma once

// The values behind the picture, as the live window's side pane lists them:
// which simulator variables the placed gauges read, and how the user changes one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session.h"

namespace host::view {

// Every variable an element of a placed gauge names and every one a gauge's
// routines looked up, each once, in rising order.
std::vector<uint32_t> watched_variables(const Session& session);

// Every failure key an element of a placed gauge lists, each once, in rising
// order: the side pane's check boxes.
std::vector<uint32_t> watched_failures(const Session& session);

// One press of an arrow key on a variable: 1 up or down, 100 with Shift.
double nudged(double value, int direction, bool large_step);

// What the user typed in the side pane's value box: "VALUE" for the selected
// variable, "ID=VALUE" for any variable (blanks around either part allowed).
struct VariableEdit {
    std::optional<uint32_t> id;
    double value = 0;
};
std::optional<VariableEdit> parse_variable_edit(const std::string& typed);

// "65 = 1700   vertical speed (...), m/s*256": one line of the side pane's
// list, with what the model file says the variable is when it says it.
std::string variable_line(uint32_t id, double value, const SimulatorModel& model);

}  // namespace host::view
