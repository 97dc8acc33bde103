/*
 * Builds a replayable script as a list of text lines. Cycles are only counted while they run; each
 * recorded action first writes that count as one line and then its own line, so a replay reaches
 * the action after the same number of cycles. The finished script adds the cycles still counted
 * and expectations read from the session at that moment.
 */
#include "scenario_recorder.h"

#include "text_format.h"

namespace host::view {

ScenarioRecorder::ScenarioRecorder(std::vector<std::string> opening) : lines_(std::move(opening)) {}

// Three cycles and then a set give "cycles 3" followed by the set line; two actions with no cycle
// between them get no cycles line.
void ScenarioRecorder::write_pending_cycles() {
    if (pending_cycles_ == 0) return;
    lines_.push_back("cycles " + std::to_string(pending_cycles_));
    pending_cycles_ = 0;
}

void ScenarioRecorder::set(uint32_t variable, double value) {
    write_pending_cycles();
    lines_.push_back("set " + std::to_string(variable) + " = " + format_double(value));
}

void ScenarioRecorder::fail(uint32_t key, bool active) {
    write_pending_cycles();
    lines_.push_back("fail " + std::to_string(key) + (active ? " on" : " off"));
}

void ScenarioRecorder::click(const std::string& gauge, int x, int y) {
    write_pending_cycles();
    lines_.push_back("click " + std::to_string(x) + "," + std::to_string(y) + " in " +
                     script_quoted(gauge));
}

void ScenarioRecorder::note(const std::string& text) {
    write_pending_cycles();
    lines_.push_back("# " + text);
}

std::string script_quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> shown_expectations(const Session& session, const ShownGauge& gauge) {
    std::vector<std::string> out;
    const std::string name = script_quoted(gauge.name);
    // Each kind is numbered on its own from 1, and hidden elements count too: a text, an icon and
    // a second text become #1, #1 and #2, whatever is drawn at the time.
    int texts = 0;
    int icons = 0;
    int needles = 0;
    for (const ElementInfo& e : session.elements(gauge.id)) {
        const bool shown = e.drawn && e.failure == FailureEffect::none;
        if (e.kind == ELEMENT_TYPE_STRING) {
            const std::string ref = name + "#" + std::to_string(++texts);
            const std::string text = shown ? e.text : std::string();
            if (text.find_first_of("\r\n") != std::string::npos) {
                out.push_back("# " + ref + " shows a text over several lines: " + in_quotes(text));
            } else {
                out.push_back("expect text " + ref + " = " + script_quoted(text));
            }
        } else if (e.kind == ELEMENT_TYPE_ICON) {
            const std::string ref = name + "#" + std::to_string(++icons);
            // Unlike a text, an icon with a failure effect still reports its picture as long as it
            // is drawn.
            const bool pictured = e.drawn && e.picture >= 0;
            out.push_back("expect picture " + ref + " = " +
                          (pictured ? std::to_string(e.picture) : "none"));
        } else if (e.kind == ELEMENT_TYPE_NEEDLE) {
            const std::string ref = name + "#" + std::to_string(++needles);
            out.push_back("expect needle " + ref + " = " + format_double(e.value));
        }
    }
    return out;
}

std::string ScenarioRecorder::script(const Session& session,
                                     const std::vector<ShownGauge>& gauges) const {
    std::string out;
    for (const std::string& line : lines_) out += line + "\n";
    // The count goes to the output only and stays pending, so asking for a script midway does not
    // split a later cycles line.
    if (pending_cycles_ > 0) out += "cycles " + std::to_string(pending_cycles_) + "\n";
    out += "# what the gauges show at the end\n";
    for (const ShownGauge& g : gauges) {
        for (const std::string& line : shown_expectations(session, g)) out += line + "\n";
    }
    return out;
}

}  // namespace host::view
