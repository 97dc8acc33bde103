#include "simulator_model.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace host {

double SimulatorModel::variable(uint32_t id) const {
    auto it = variables_.find(id);
    return it == variables_.end() ? 0.0 : it->second;
}

void SimulatorModel::set_variable(uint32_t id, double value) { variables_[id] = value; }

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
        case EventAction::Kind::toggle: model.set_variable(action.variable, now == 0.0 ? 1.0 : 0.0); break;
        case EventAction::Kind::add: model.set_variable(action.variable, now + action.amount); break;
        case EventAction::Kind::set: model.set_variable(action.variable, action.amount); break;
    }
}

namespace {

// Decimal, or hexadecimal after 0x. A leading zero is just a zero (variable
// 0106 is 106), not the C library's octal.
bool parse_number_u32(const std::string& word, uint32_t& out) {
    if (word.empty() || word[0] == '-' || word[0] == '+') return false;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const char* digits = word.c_str() + (hex ? 2 : 0);
    if (!std::isxdigit(static_cast<unsigned char>(digits[0]))) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(digits, &end, hex ? 16 : 10);
    if (errno != 0 || end != word.c_str() + word.size() || v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool parse_double(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(out);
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

// `rest` is one quoted text and nothing else but blanks.
bool parse_quoted(const std::string& rest, std::string& out) {
    const size_t open = rest.find_first_not_of(" \t\r");
    if (open == std::string::npos || rest[open] != '"') return false;
    out.clear();
    size_t i = open + 1;
    for (; i < rest.size() && rest[i] != '"'; ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
        out += rest[i];
    }
    if (i >= rest.size()) return false;
    return rest.find_first_not_of(" \t\r", i + 1) == std::string::npos;
}

}  // namespace

ModelParse parse_model(const std::string& text, const std::string& file_name, SimulatorModel& model) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        return ModelParse{file_name + ":" + std::to_string(number) + ": " + what};
    };
    while (std::getline(lines, line)) {
        ++number;
        line = without_comment(line);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w[0] == "variable") {
            uint32_t id = 0;
            double value = 0;
            if (w.size() != 3) return fail("expected: variable ID VALUE");
            if (!parse_number_u32(w[1], id)) return fail("bad variable id '" + w[1] + "'");
            if (!parse_double(w[2], value)) return fail("bad value '" + w[2] + "'");
            model.set_variable(id, value);
        } else if (w[0] == "event") {
            uint32_t event = 0;
            EventAction a;
            if (w.size() < 4) return fail("expected: event EVENT toggle|add|set ID [NUMBER]");
            if (!parse_number_u32(w[1], event)) return fail("bad event number '" + w[1] + "'");
            if (!parse_number_u32(w[3], a.variable)) return fail("bad variable id '" + w[3] + "'");
            if (w[2] == "toggle") {
                if (w.size() != 4) return fail("toggle takes a variable id only");
                a.kind = EventAction::Kind::toggle;
            } else if (w[2] == "add" || w[2] == "set") {
                if (w.size() != 5) return fail(w[2] + " takes a variable id and a number");
                if (!parse_double(w[4], a.amount)) return fail("bad number '" + w[4] + "'");
                a.kind = w[2] == "add" ? EventAction::Kind::add : EventAction::Kind::set;
            } else {
                return fail("unknown action '" + w[2] + "' (toggle, add or set)");
            }
            model.add_action(event, a);
        } else if (w[0] == "help" || w[0] == "name") {
            uint32_t id = 0;
            std::string label;
            const char* what = w[0] == "help" ? "help number" : "event number";
            if (w.size() < 3) return fail("expected: " + w[0] + (w[0] == "help" ? " HELP_ID" : " EVENT") + " \"text\"");
            if (!parse_number_u32(w[1], id)) return fail(std::string("bad ") + what + " '" + w[1] + "'");
            const size_t after_id = line.find(w[1], line.find(w[0]) + w[0].size()) + w[1].size();
            if (!parse_quoted(line.substr(after_id), label)) {
                return fail("expected a text in double quotes after " + w[1]);
            }
            if (w[0] == "help") {
                model.set_help_text(id, label);
            } else {
                model.set_event_name(id, label);
            }
        } else if (w[0] == "describe") {
            uint32_t id = 0;
            VariableName n;
            if (w.size() < 4) return fail("expected: describe ID UNIT \"text\"");
            if (!parse_number_u32(w[1], id)) return fail("bad variable id '" + w[1] + "'");
            n.unit = w[2];
            const size_t after_unit = line.find(w[2], line.find(w[1], line.find(w[0]) + w[0].size()) + w[1].size()) +
                                      w[2].size();
            if (!parse_quoted(line.substr(after_unit), n.name)) {
                return fail("expected a text in double quotes after " + w[2]);
            }
            model.name_variable(id, std::move(n));
        } else {
            return fail("unknown line '" + w[0] + "' (variable, event, help, name or describe)");
        }
    }
    return {};
}

ModelParse load_model_file(const std::string& path, SimulatorModel& model) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return {path + ": cannot read the simulator model file"};
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return parse_model(text, path, model);
}

}  // namespace host
