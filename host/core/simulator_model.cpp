#include "simulator_model.h"

#include <atomic>
#include <cmath>
#include <sstream>
#include <utility>

#include "error.h"
#include "files.h"
#include "numbers.h"
#include "text_format.h"

namespace host {

double SimulatorModel::variable(uint32_t id) const {
    auto it = variables_.find(id);
    return it == variables_.end() ? 0.0 : it->second;
}

double SimulatorModel::find_variable(uint32_t id, VariableSlot& slot) const {
    auto it = variables_.find(id);
    slot = {this, layout_.number, id, it == variables_.end() ? nullptr : &it->second};
    return slot.value != nullptr ? *slot.value : 0.0;
}

uint64_t SimulatorModel::Layout::next() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void SimulatorModel::set_variable(uint32_t id, double value) {
    const auto [it, added] = variables_.try_emplace(id, value);
    if (added) {
        layout_.number = Layout::next();
    } else {
        it->second = value;
    }
}

std::string SimulatorModel::help_text(uint32_t help_id) const {
    auto it = help_texts_.find(help_id);
    return it == help_texts_.end() ? std::string() : it->second;
}

std::string SimulatorModel::event_name(uint32_t event) const {
    auto it = event_names_.find(event);
    return it == event_names_.end() ? std::string() : it->second;
}

const VariableName* SimulatorModel::variable_name(uint32_t id) const {
    auto it = variable_names_.find(id);
    return it == variable_names_.end() ? nullptr : &it->second;
}

void SimulatorModel::add_action(uint32_t event, EventAction action) {
    events_[event].push_back(action);
}

const std::vector<EventAction>* SimulatorModel::actions(uint32_t event) const {
    auto it = events_.find(event);
    return it == events_.end() ? nullptr : &it->second;
}

void SimulatorModel::send(uint32_t event) {
    sent_.push_back(event);
    if (const auto* list = actions(event)) {
        for (const EventAction& a : *list) apply(*this, a);
    }
}

std::vector<uint32_t> SimulatorModel::take_sent_events() {
    std::vector<uint32_t> out;
    out.swap(sent_);
    return out;
}

void apply(SimulatorModel& model, const EventAction& action) {
    const double now = model.variable(action.variable);
    switch (action.kind) {
        case EventAction::Kind::toggle:
            model.set_variable(action.variable, now == 0.0 ? 1.0 : 0.0);
            break;
        case EventAction::Kind::add:
            model.set_variable(action.variable, now + action.amount);
            break;
        case EventAction::Kind::set:
            model.set_variable(action.variable, action.amount);
            break;
    }
}

namespace {

std::optional<double> finite_number(const std::string& word) {
    const std::optional<double> value = parse_double(word);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// The line without its comment: '#' inside a quoted text is part of the text.
std::string without_comment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The text when `rest` is one quoted text and nothing else but blanks.
std::optional<std::string> quoted_text(const std::string& rest) {
    const size_t open = rest.find_first_not_of(" \t\r");
    if (open == std::string::npos || rest[open] != '"') return std::nullopt;
    std::string out;
    size_t i = open + 1;
    for (; i < rest.size() && rest[i] != '"'; ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
        out += rest[i];
    }
    if (i >= rest.size()) return std::nullopt;
    if (rest.find_first_not_of(" \t\r", i + 1) != std::string::npos) return std::nullopt;
    return out;
}

}  // namespace

void parse_model(const std::string& text, const std::string& file_name, SimulatorModel& model) {
    std::istringstream lines(text);
    std::string line;
    uint32_t number = 0;
    auto fail = [&](const std::string& what) {
        return Error{.file = file_name, .line = number, .message = what, .exit_code = EXIT_USAGE};
    };
    while (std::getline(lines, line)) {
        ++number;
        line = without_comment(line);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w[0] == "variable") {
            if (w.size() != 3) throw fail("expected: variable ID VALUE");
            const std::optional<uint32_t> id = parse_uint32(w[1]);
            if (!id) throw fail("bad variable id " + in_quotes(w[1]));
            const std::optional<double> value = finite_number(w[2]);
            if (!value) throw fail("bad value " + in_quotes(w[2]));
            model.set_variable(*id, *value);
        } else if (w[0] == "event") {
            if (w.size() < 4) throw fail("expected: event EVENT toggle|add|set ID [NUMBER]");
            const std::optional<uint32_t> event = parse_uint32(w[1]);
            if (!event) throw fail("bad event number " + in_quotes(w[1]));
            const std::optional<uint32_t> variable = parse_uint32(w[3]);
            if (!variable) throw fail("bad variable id " + in_quotes(w[3]));
            EventAction a;
            a.variable = *variable;
            if (w[2] == "toggle") {
                if (w.size() != 4) throw fail("toggle takes a variable id only");
                a.kind = EventAction::Kind::toggle;
            } else if (w[2] == "add" || w[2] == "set") {
                if (w.size() != 5) throw fail(w[2] + " takes a variable id and a number");
                const std::optional<double> amount = finite_number(w[4]);
                if (!amount) throw fail("bad number " + in_quotes(w[4]));
                a.amount = *amount;
                a.kind = w[2] == "add" ? EventAction::Kind::add : EventAction::Kind::set;
            } else {
                throw fail("unknown action " + in_quotes(w[2]) + " (toggle, add or set)");
            }
            model.add_action(*event, a);
        } else if (w[0] == "help" || w[0] == "name") {
            const char* what = w[0] == "help" ? "help number" : "event number";
            if (w.size() < 3)
                throw fail("expected: " + w[0] + (w[0] == "help" ? " HELP_ID" : " EVENT") +
                           " \"text\"");
            const std::optional<uint32_t> id = parse_uint32(w[1]);
            if (!id) throw fail(std::string("bad ") + what + " " + in_quotes(w[1]));
            const size_t after_id = line.find(w[1], line.find(w[0]) + w[0].size()) + w[1].size();
            const std::optional<std::string> label = quoted_text(line.substr(after_id));
            if (!label) throw fail("expected a text in double quotes after " + w[1]);
            if (w[0] == "help") {
                model.set_help_text(*id, *label);
            } else {
                model.set_event_name(*id, *label);
            }
        } else if (w[0] == "describe") {
            if (w.size() < 4) throw fail("expected: describe ID UNIT \"text\"");
            const std::optional<uint32_t> id = parse_uint32(w[1]);
            if (!id) throw fail("bad variable id " + in_quotes(w[1]));
            VariableName n;
            n.unit = w[2];
            const size_t after_unit =
                line.find(w[2], line.find(w[1], line.find(w[0]) + w[0].size()) + w[1].size()) +
                w[2].size();
            const std::optional<std::string> name = quoted_text(line.substr(after_unit));
            if (!name) throw fail("expected a text in double quotes after " + w[2]);
            n.name = *name;
            model.name_variable(*id, std::move(n));
        } else {
            throw fail("unknown line " + in_quotes(w[0]) +
                       " (variable, event, help, name or describe)");
        }
    }
}

void load_model_file(const std::string& path, SimulatorModel& model) {
    parse_model(read_file(path, "the simulator model file"), path, model);
}

}  // namespace host
