/*
 * Gathers the variable and failure numbers the session's gauges use, and converts between the side
 * pane's text and its values. The gathering goes through sets, which drop duplicates and give the
 * rising order.
 */
#include "watched_variables.h"

#include <algorithm>
#include <set>

#include "numbers.h"
#include "text_format.h"

namespace host::view {

std::vector<uint32_t> watched_variables(const Session& session) {
    std::set<uint32_t> ids = session.looked_up_variables();
    for (GaugeId g : session.gauges()) {
        for (uint32_t id : session.variable_ids(g)) ids.insert(id);
    }
    return {ids.begin(), ids.end()};
}

std::vector<uint32_t> watched_failures(const Session& session) {
    std::set<uint32_t> keys;
    for (GaugeId g : session.gauges()) {
        for (uint32_t key : session.failure_keys(g)) keys.insert(key);
    }
    return {keys.begin(), keys.end()};
}

double nudged(double value, int direction, bool large_step) {
    return value + direction * (large_step ? 100.0 : 1.0);
}

std::optional<VariableEdit> parse_variable_edit(const std::string& typed) {
    const std::string_view text = trim(typed);
    VariableEdit edit;
    std::string_view value_text = text;
    // Without "=" the id stays empty and the whole text is the value. "65 = 0x10" gives id 65 and
    // value 16. The split is at the first "=", so "1=2=3" is refused for its value "2=3", and "=5"
    // for its empty id.
    if (const size_t eq = text.find('='); eq != std::string_view::npos) {
        edit.id = parse_uint32(trim(text.substr(0, eq)));
        if (!edit.id) return std::nullopt;
        value_text = trim(text.substr(eq + 1));
    }
    const std::optional<double> value = parse_double(value_text);
    if (!value) return std::nullopt;
    edit.value = *value;
    return edit;
}

std::string variable_line(uint32_t id, double value, const SimulatorModel& model) {
    std::string line = std::to_string(id) + " = " + format_double(value);
    if (const VariableName* n = model.variable_name(id)) {
        line += "   " + n->name;
        if (!n->unit.empty()) line += ", " + n->unit;
    }
    return line;
}

}  // namespace host::view
