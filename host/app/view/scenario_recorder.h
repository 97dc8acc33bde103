#pragma once

// Turns what a person does in the live window into a scenario script that
// `panelhost run` replays: the lines that build the panel, each set, fail and
// click in the order done, the panel cycles that ran between them, and at the
// end an expect for every text, picture and needle value the gauges show.

#include <cstdint>
#include <string>
#include <vector>

#include "session.h"

namespace host::view {

struct ShownGauge {
    GaugeId id = -1;
    std::string name;
};

class ScenarioRecorder {
public:
    // `opening`: the script's first lines, which build the panel.
    explicit ScenarioRecorder(std::vector<std::string> opening);

    void cycles_ran(uint64_t count = 1) { pending_cycles_ += count; }
    void set(uint32_t variable, double value);
    void fail(uint32_t key, bool active);
    // A click on the gauge's own background pixel (x, y).
    void click(const std::string& gauge, int x, int y);
    // A comment line, for what a replay cannot do (the modules loaded again).
    void note(const std::string& text);

    // The script so far, ended by the cycles not yet written and the
    // expectations of what the gauges show now.
    std::string script(const Session& session, const std::vector<ShownGauge>& gauges) const;

private:
    void write_pending_cycles();

    std::vector<std::string> lines_;
    uint64_t pending_cycles_ = 0;
};

// A name or text as the script language quotes it: in double quotes, with \"
// and \\ the only escapes.
std::string script_quoted(const std::string& text);

// The expect lines for what one gauge shows, in its tree order: texts as drawn
// (a hidden or failed readout shows nothing), the picture of every icon, the
// value of every needle. A text a script line cannot hold (a line break in it)
// becomes a comment.
std::vector<std::string> shown_expectations(const Session& session, const ShownGauge& gauge);

}  // namespace host::view
