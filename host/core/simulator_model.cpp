/*
 * Keeps the simulator's variables, the events that change them and the names shown for them, and
 * fills all this from a text file. Reading an unset variable gives 0, and a sent event is both
 * recorded and carried out through its list of actions, each of which reads and writes variables
 * of the same model. The parser strips the comment from a line, splits it into words, finds the
 * first word in a table of directives and checks the word count before the directive's reader
 * runs. A bad line throws an Error with file and line; the lines before it have already taken
 * effect.
 */
#include "simulator_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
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

// Fills `slot` so that its holder can reach the value again without a lookup. The pointer belongs
// to the layout number stored beside it. For an unset id it is null and the result is 0; setting
// that id later changes the number, which marks the null as outdated too.
double SimulatorModel::find_variable(uint32_t id, VariableSlot& slot) const {
    auto it = variables_.find(id);
    slot = {this, layout_.number, id, it == variables_.end() ? nullptr : &it->second};
    return slot.value != nullptr ? *slot.value : 0.0;
}

uint64_t SimulatorModel::Layout::next() {
    // One counter serves every model in the process, so two models don't share a number handed out
    // here. The first number is 1; 0 is not handed out.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void SimulatorModel::set_variable(uint32_t id, double value) {
    // try_emplace leaves an existing value alone, hence the assignment in the other branch. Only a
    // new id takes a new layout number: overwriting in place keeps the pointers held in slots
    // good, and they see the new value.
    const auto [it, added] = variables_.try_emplace(id, value);
    if (added) {
        layout_.number = Layout::next();
    } else {
        it->second = value;
    }
}

std::string SimulatorModel::help_text(uint32_t help_id) const {
    auto it = help_texts_.find(help_id);
    // An unknown id gives an empty text, which the caller can't tell from a text set as "".
    return it == help_texts_.end() ? std::string() : it->second;
}

std::string SimulatorModel::event_name(uint32_t event) const {
    auto it = event_names_.find(event);
    return it == event_names_.end() ? std::string() : it->second;
}

std::optional<uint32_t> SimulatorModel::variable_named(std::string_view alias) const {
    auto it = aliases_.find(alias);
    if (it == aliases_.end()) return std::nullopt;
    return it->second;
}

bool SimulatorModel::knows(uint32_t id) const {
    // A variable used only by an event's action doesn't count here until it has a value, a name or
    // an alias; mentioned_variables() does include it.
    return variables_.count(id) != 0 || variable_names_.count(id) != 0 || aliased_.count(id) != 0;
}

std::vector<uint32_t> SimulatorModel::mentioned_variables() const {
    // The set merges ids that appear in several places and yields them in ascending order, which
    // the binary search in mentions() relies on. Variables that merely hold a value are left out.
    std::set<uint32_t> ids(aliased_.begin(), aliased_.end());
    for (const auto& [id, name] : variable_names_) ids.insert(id);
    for (const auto& [event, actions] : events_) {
        for (const EventAction& a : actions) ids.insert(a.variable);
    }
    return {ids.begin(), ids.end()};
}

bool SimulatorModel::mentions(uint32_t id) const {
    // Builds the whole list anew on each call, so a caller with many ids to test does better to
    // fetch mentioned_variables() once.
    const std::vector<uint32_t> ids = mentioned_variables();
    return std::binary_search(ids.begin(), ids.end(), id);
}

std::string SimulatorModel::failure_name(uint32_t key) const {
    const auto it = failure_names_.find(key);
    return it == failure_names_.end() ? std::string() : it->second;
}

bool is_variable_alias(std::string_view word) {
    // The word "seq" is refused although it has the form of an alias. As examples of the form,
    // "n1.left" passes, while "1n" and ".left" fail on their first character.
    if (word.empty() || word.size() > MAX_ALIAS_LENGTH || word == "seq") return false;
    auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!letter(word[0])) return false;
    for (char c : word) {
        if (!letter(c) && !digit(c) && c != '.') return false;
    }
    return true;
}

const VariableName* SimulatorModel::variable_name(uint32_t id) const {
    auto it = variable_names_.find(id);
    return it == variable_names_.end() ? nullptr : &it->second;
}

void SimulatorModel::add_action(uint32_t event, EventAction action) {
    // Actions pile up in the order added; a second one for the same event doesn't replace the
    // first.
    events_[event].push_back(action);
}

const std::vector<EventAction>* SimulatorModel::actions(uint32_t event) const {
    auto it = events_.find(event);
    return it == events_.end() ? nullptr : &it->second;
}

void SimulatorModel::send(uint32_t event) {
    // Recorded even when the event has no actions. The actions run in order, each seeing the
    // results of those before it: "set 5 1" followed by "add 5 2" leaves variable 5 at 3. Applying
    // them changes variables only, so the list stays valid during the loop.
    sent_.push_back(event);
    if (const auto* list = actions(event)) {
        for (const EventAction& a : *list) apply(*this, a);
    }
}

std::vector<uint32_t> SimulatorModel::take_sent_events() {
    std::vector<uint32_t> out;
    // The swap hands over the events and leaves the record empty, so each event is returned once.
    out.swap(sent_);
    return out;
}

void apply(SimulatorModel& model, const EventAction& action) {
    const double now = model.variable(action.variable);
    switch (action.kind) {
        case EventAction::Kind::toggle:
            // Any value other than 0 counts as on: 2.5 toggles to 0, and an unset variable, read
            // as 0, toggles to 1.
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
    // Infinity and NaN are refused here, so neither a starting value nor an action's amount from a
    // model file can be one.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// The line without its comment: '#' inside a quoted text is part of the text.
std::string without_comment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Skips the character after a backslash, so that \" doesn't end the quoted text and expose
        // a later '#'. Outside quotes a backslash is an ordinary character. If a quote is never
        // closed, the '#' stays and quoted_text() then refuses the text.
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
    // The text ran out before a closing quote.
    if (i >= rest.size()) return std::nullopt;
    // '\r' counts as a blank because std::getline leaves it at the end of a line that ends in CR
    // LF.
    if (rest.find_first_not_of(" \t\r", i + 1) != std::string::npos) return std::nullopt;
    return out;
}

// One line of the model file: its text without the comment, its words, and
// where it stands for an error.
struct ModelLine {
    // References only: a ModelLine must not outlive the line, words and file name it was built
    // from.
    const std::string& text;
    const std::vector<std::string>& words;
    const std::string& file_name;
    uint32_t number;

    [[noreturn]] void fail(const std::string& what) const {
        throw Error{.file = file_name, .line = number, .message = what, .exit_code = EXIT_USAGE};
    }
    uint32_t id(size_t word, const char* what) const {
        // Does not check that the word exists; the directive's fewest_words must cover the index.
        const std::optional<uint32_t> id = parse_uint32(words[word]);
        if (!id) fail(std::string("bad ") + what + " " + in_quotes(words[word]));
        return *id;
    }
    double number_at(size_t word, const char* what) const {
        const std::optional<double> value = finite_number(words[word]);
        if (!value) fail(std::string("bad ") + what + " " + in_quotes(words[word]));
        return *value;
    }
    // The text in double quotes that ends the line after word `word`.
    std::string text_after(size_t word) const {
        // Looks for each word from the end of the one before, so a repeated word is not mistaken
        // for an earlier one. In `help 1 "1 up"` the search ends after the first 1, and the rest,
        // ` "1 up"`, keeps its inner blanks, which the split words have lost.
        size_t end = 0;
        for (size_t i = 0; i <= word; ++i) end = text.find(words[i], end) + words[i].size();
        const std::optional<std::string> quoted = quoted_text(text.substr(end));
        if (!quoted) fail("expected a text in double quotes after " + words[word]);
        return *quoted;
    }
};

void read_variable(const ModelLine& line, SimulatorModel& model) {
    const uint32_t id = line.id(1, "variable id");
    model.set_variable(id, line.number_at(2, "value"));
}

void read_event(const ModelLine& line, SimulatorModel& model) {
    const std::vector<std::string>& w = line.words;
    const uint32_t event = line.id(1, "event number");
    EventAction a;
    // Read before the action word is checked, so a line with both a bad id and an unknown action
    // reports the id.
    a.variable = line.id(3, "variable id");
    if (w[2] == "toggle") {
        // The table sets no upper limit for events because the count depends on the action: 4
        // words for toggle, 5 for add and set.
        if (w.size() != 4) line.fail("toggle takes a variable id only");
        a.kind = EventAction::Kind::toggle;
    } else if (w[2] == "add" || w[2] == "set") {
        if (w.size() != 5) line.fail(w[2] + " takes a variable id and a number");
        a.amount = line.number_at(4, "number");
        a.kind = w[2] == "add" ? EventAction::Kind::add : EventAction::Kind::set;
    } else {
        line.fail("unknown action " + in_quotes(w[2]) + " (toggle, add or set)");
    }
    model.add_action(event, a);
}

void read_help(const ModelLine& line, SimulatorModel& model) {
    const uint32_t id = line.id(1, "help number");
    model.set_help_text(id, line.text_after(1));
}

void read_name(const ModelLine& line, SimulatorModel& model) {
    const uint32_t id = line.id(1, "event number");
    model.set_event_name(id, line.text_after(1));
}

void read_failure(const ModelLine& line, SimulatorModel& model) {
    const uint32_t key = line.id(1, "failure key");
    model.set_failure_name(key, line.text_after(1));
}

void read_describe(const ModelLine& line, SimulatorModel& model) {
    const uint32_t id = line.id(1, "variable id");
    VariableName n;
    // The unit is exactly one word; the quoted text must follow it directly.
    n.unit = line.words[2];
    n.name = line.text_after(2);
    model.name_variable(id, std::move(n));
}

void read_alias(const ModelLine& line, SimulatorModel& model) {
    const uint32_t id = line.id(1, "variable id");
    const std::string& alias = line.words[2];
    if (!is_variable_alias(alias)) {
        line.fail("bad alias " + in_quotes(alias) +
                  " (a letter or _ first, then letters, digits, _ or ., at most 32; not seq)");
    }
    // Repeating an alias for the same variable is accepted; only moving it to another id is an
    // error.
    if (const std::optional<uint32_t> before = model.variable_named(alias); before && *before != id)
        line.fail("alias " + in_quotes(alias) + " already names variable " +
                  std::to_string(*before));
    model.set_alias(id, alias);
}

struct Directive {
    std::string_view word;       // the line's first word
    std::string_view arguments;  // as an error shows the line's form
    // Counts include the directive word itself, so 3 means the word and two arguments. The reader
    // indexes words up to this count without checking, so lowering it here means adding a check
    // there.
    size_t fewest_words;         // the first word among them
    size_t most_words;           // 0: any number (a text may hold blanks)
    void (*read)(const ModelLine&, SimulatorModel&);
};

// clang-format off
constexpr Directive DIRECTIVES[] = {
    // word        arguments                              words   read
    {"variable",   "ID VALUE",                            3, 3,   read_variable},
    {"event",      "EVENT toggle|add|set ID [NUMBER]",    4, 0,   read_event},
    {"help",       "HELP_ID \"text\"",                    3, 0,   read_help},
    {"name",       "EVENT \"text\"",                      3, 0,   read_name},
    {"describe",   "ID UNIT \"text\"",                    4, 0,   read_describe},
    {"failure",    "KEY \"text\"",                        3, 0,   read_failure},
    {"alias",      "ID NAME",                             3, 3,   read_alias},
};
// clang-format on

std::string directive_words() {
    std::vector<std::string_view> words;
    // Taken from the table, so a new row shows up in the error message by itself.
    for (const Directive& d : DIRECTIVES) words.push_back(d.word);
    return listed(words, " or ");
}

}  // namespace

void parse_model(const std::string& text, const std::string& file_name, SimulatorModel& model) {
    std::istringstream lines(text);
    std::string raw;
    uint32_t number = 0;
    while (std::getline(lines, raw)) {
        // Counts blank and comment lines too, so that errors show the line number an editor shows.
        ++number;
        const std::string line = without_comment(raw);
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string s; split >> s;) words.push_back(s);
        if (words.empty()) continue;
        const ModelLine at{line, words, file_name, number};
        const Directive* directive = nullptr;
        for (const Directive& d : DIRECTIVES) {
            if (words[0] == d.word) directive = &d;
        }
        if (directive == nullptr) {
            at.fail("unknown line " + in_quotes(words[0]) + " (" + directive_words() + ")");
        }
        if (words.size() < directive->fewest_words ||
            (directive->most_words != 0 && words.size() > directive->most_words)) {
            at.fail("expected: " + words[0] + " " + std::string(directive->arguments));
        }
        directive->read(at, model);
    }
}

void load_model_file(const std::string& path, SimulatorModel& model) {
    // Adds to what the model already holds: a variable line overwrites the value, while event
    // lines append further actions, so loading the same file twice doubles them.
    parse_model(read_file(path, "the simulator model file"), path, model);
}

}  // namespace host
