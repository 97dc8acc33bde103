#pragma once

// A small stand-in for the simulator: a table of variables (one double per id,
// 0.0 until set) and a table of what each event does to them. The tables come
// from a text file the user reads and edits (host/data/simulator-model.txt).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host {

struct EventAction {
    enum class Kind { toggle, add, set };
    Kind kind = Kind::toggle;
    uint32_t variable = 0;
    double amount = 0;  // add: the step; set: the value
};

class SimulatorModel {
public:
    double variable(uint32_t id) const;
    void set_variable(uint32_t id, double value);
    const std::map<uint32_t, double>& variables() const { return variables_; }

    void add_action(uint32_t event, EventAction action);
    const std::vector<EventAction>* actions(uint32_t event) const;

    // Sends an event: applies its actions in order and notes it. An event
    // without actions is noted and changes nothing.
    void send(uint32_t event);
    // The events sent since the last call, in order.
    std::vector<uint32_t> take_sent_events();

private:
    std::map<uint32_t, double> variables_;
    std::map<uint32_t, std::vector<EventAction>> events_;
    std::vector<uint32_t> sent_;
};

// Applies one action: toggle sets 1.0 if the variable is 0.0, else 0.0; add adds
// the step; set stores the value.
void apply(SimulatorModel& model, const EventAction& action);

struct ModelParse {
    std::string error;  // "FILE:LINE: what is wrong", or empty
    bool ok() const { return error.empty(); }
};

// Reads the model file format into `model`:
//   # a comment, to the end of the line; blank lines are ignored
//   variable ID VALUE            the variable's value at start
//   event EVENT toggle ID
//   event EVENT add ID STEP
//   event EVENT set ID VALUE
// IDs and events are decimal or 0x hexadecimal; values are decimal numbers. An
// event may have several lines; its actions apply in file order.
ModelParse parse_model(const std::string& text, const std::string& file_name, SimulatorModel& model);

// Reads the file; a file that cannot be read is an error naming it.
ModelParse load_model_file(const std::string& path, SimulatorModel& model);

}  // namespace host
