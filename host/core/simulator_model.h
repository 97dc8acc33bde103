#pragma once

// A small stand-in for the simulator: a table of variables (one double per id,
// 0.0 until set) and a table of what each event does to them. The tables come
// from a text file the user reads and edits (host/data/simulator-model.txt).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

struct EventAction {
    enum class Kind { toggle, add, set };
    Kind kind = Kind::toggle;
    uint32_t variable = 0;
    double amount = 0;  // add: the step; set: the value
};

// What the model file says a variable is, for people reading a gauge's
// variables: "oil pressure, engine 1" in "raw" units.
struct VariableName {
    std::string name;
    std::string unit;
};

class SimulatorModel;

// Where a reader found a variable's value last: read through it again, the
// value costs no lookup until the model gains a variable or is replaced.
struct VariableSlot {
    const SimulatorModel* model = nullptr;
    uint64_t layout = 0;
    uint32_t id = 0;
    const double* value = nullptr;  // null: not set, 0.0
};

class SimulatorModel {
public:
    double variable(uint32_t id) const;
    // The same, through the place `slot` found last (kept by the reader).
    double variable(uint32_t id, VariableSlot& slot) const {
        if (slot.model == this && slot.layout == layout_.number && slot.id == id) {
            return slot.value != nullptr ? *slot.value : 0.0;
        }
        return find_variable(id, slot);
    }
    void set_variable(uint32_t id, double value);
    const std::map<uint32_t, double>& variables() const { return variables_; }

    // What the model file calls a help text number and an event, for a person
    // reading tooltips and event logs; empty when it does not say.
    void set_help_text(uint32_t help_id, std::string text) {
        help_texts_[help_id] = std::move(text);
    }
    std::string help_text(uint32_t help_id) const;
    void set_event_name(uint32_t event, std::string name) { event_names_[event] = std::move(name); }
    std::string event_name(uint32_t event) const;

    // What the model file calls a failure key ("failure 20 \"engine instruments\"").
    void set_failure_name(uint32_t key, std::string name) { failure_names_[key] = std::move(name); }
    std::string failure_name(uint32_t key) const;  // empty when the file names none

    void name_variable(uint32_t id, VariableName name) { variable_names_[id] = std::move(name); }
    const VariableName* variable_name(uint32_t id) const;  // null when the file names none
    // A short name a feed datagram may give variable `id` by (is_variable_alias).
    void set_alias(uint32_t id, std::string alias) {
        aliased_.insert(id);
        aliases_[std::move(alias)] = id;
    }
    std::optional<uint32_t> variable_named(std::string_view alias) const;
    // The model holds a value for the variable, describes it or gives it an alias:
    // a feed sets only such variables, so that no sender can grow the model.
    bool knows(uint32_t id) const;
    // The model file speaks of the variable: describes it, gives it an alias or
    // an event changes it (a value set alone, as --set does, is no mention).
    bool mentions(uint32_t id) const;
    // Every variable mentions() is true for, in order.
    std::vector<uint32_t> mentioned_variables() const;
    // No variable, event, name, help text or description: what an empty model
    // file (or one of comments only) gives.
    bool holds_nothing() const {
        return variables_.empty() && events_.empty() && help_texts_.empty() &&
               event_names_.empty() && variable_names_.empty() && aliases_.empty() &&
               failure_names_.empty();
    }

    void add_action(uint32_t event, EventAction action);
    const std::vector<EventAction>* actions(uint32_t event) const;

    // Sends an event: applies its actions in order and notes it. An event
    // without actions is noted and changes nothing.
    void send(uint32_t event);
    // The events sent since the last call, in order.
    std::vector<uint32_t> take_sent_events();

private:
    double find_variable(uint32_t id, VariableSlot& slot) const;
    // A number of its own, in the process, for each state of the table's keys:
    // a slot found in one state is used only in that state. A copied or
    // assigned model takes a new one (its values lie in other nodes), and so
    // does one moved from.
    struct Layout {
        uint64_t number = next();
        Layout() = default;
        Layout(const Layout&) : number(next()) {}
        Layout(Layout&& from) noexcept : number(next()) { from.number = next(); }
        Layout& operator=(const Layout&) {
            number = next();
            return *this;
        }
        Layout& operator=(Layout&& from) noexcept {
            number = next();
            from.number = next();
            return *this;
        }
        static uint64_t next();
    };
    Layout layout_;
    std::map<uint32_t, double> variables_;
    std::map<uint32_t, std::vector<EventAction>> events_;
    std::map<uint32_t, std::string> help_texts_;
    std::map<uint32_t, std::string> event_names_;
    std::map<uint32_t, VariableName> variable_names_;
    std::map<uint32_t, std::string> failure_names_;
    std::map<std::string, uint32_t, std::less<>> aliases_;
    std::set<uint32_t> aliased_;
    std::vector<uint32_t> sent_;
};

constexpr size_t MAX_ALIAS_LENGTH = 32;
// A letter or _, then letters, digits, _ or ., at most MAX_ALIAS_LENGTH; never
// "seq", which a feed datagram's first pair may be.
bool is_variable_alias(std::string_view word);

// Applies one action: toggle sets 1.0 if the variable is 0.0, else 0.0; add adds
// the step; set stores the value.
void apply(SimulatorModel& model, const EventAction& action);

// Reads the model file format into `model`:
//   # a comment, to the end of the line; blank lines are ignored
//   variable ID VALUE            the variable's value at start
//   event EVENT toggle ID
//   event EVENT add ID STEP
//   event EVENT set ID VALUE
//   help HELP_ID "text"          the tooltip text of a help number
//   name EVENT "text"            what the event is called in the event log
//   describe ID UNIT "text"      what variable ID is, in which unit (one word)
//   alias ID NAME                a short name feed datagrams may use for ID
// IDs and events are decimal or 0x hexadecimal; values are finite numbers. An
// event may have several lines; its actions apply in file order. A text is in
// double quotes, where \" is a quote and \\ a backslash, and may hold '#'. A
// wrong line throws Error with the file, the line and EXIT_USAGE: a syntax error
// in a file the user writes, like one in a script or panel.cfg.
void parse_model(const std::string& text, const std::string& file_name, SimulatorModel& model);

// Reads the file; a file that cannot be read throws Error naming it.
void load_model_file(const std::string& path, SimulatorModel& model);

}  // namespace host
