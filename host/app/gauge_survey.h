#pragma once

// What a panel designer asks of a placed gauge, answered by the host after one
// panel cycle: each element with the name a script gives it (talvik#6) and what
// it shows, the simulator variables the gauge reads (its elements' and the ones
// its routines look up) with their names and units from the model file, the
// events its clicks send and its help text numbers.

#include <string>

#include "document.h"
#include "session.h"

namespace host {

// How a script names the gauge's elements of one kind: `talvik#6`, or the
// name in quotes when it has a blank: `"ZEL10 Autopilot Panel"#1`.
std::string script_element_name(const std::string& gauge_name, size_t index_of_kind);

// The survey as fields added to `gauge`, a gauge entry of the inspection
// document: script_elements, variables_read, clicks, events_sent, help_ids.
void add_gauge_survey(inspect::Node& gauge, const Session& session, GaugeId placed);

// Loads the module into the session, places each of its gauges alone, runs one
// panel cycle and adds the survey to the gauge's entry in `document` (the
// inspection of the same file; its gauges in the module's order). A gauge that
// cannot be placed gets a note saying why.
void add_module_survey(inspect::Node& document, Session& session, const std::string& module_path);

}  // namespace host
