#pragma once
// Flight traces: CSV files of simulator variables over time, which the host
// plays one row per panel cycle.

#include "script.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace designer {

struct TraceRow {
    double time;                 // seconds, finite, rising from row to row
    std::vector<double> values;  // one per variable, in the order of Trace::variables
    int line;
};

// A line "@TIME COMMAND" among the rows: a script command (set, fail, event,
// click, hover, snapshot or expect) run at the first row whose time is TIME or
// later. Commands that act run after the row's values are set and before its
// cycles; expectations and snapshots after its cycles, on what its frame shows.
struct TraceDirective {
    double time;
    size_t row;       // index into Trace::rows
    Command command;  // its line is the directive's line
};

struct Trace {
    std::vector<uint32_t> variables;         // the header's ids after "time"
    std::vector<TraceRow> rows;              // at least one
    std::vector<TraceDirective> directives;  // in file order
};

// Whether the command checks or records what a cycle showed (expect, snapshot)
// rather than acting on the panel.
bool looks_after_the_cycle(const Command& command);

// The panel cycles each row takes when cycles run `per_second` times a second
// of trace time: a row lasts until the next row's time, the last row one
// cycle. Counted from the first row's time and rounded to whole cycles overall,
// so that the trace keeps its pace; a row shorter than a cycle still runs one.
// A trace whose rows reach past host::MAX_CYCLES cycles after its first is an
// error at the first such row, of `source_name`.
std::vector<uint32_t> cycles_per_row(const Trace& trace, double per_second,
                                     std::string_view source_name = {});

// A syntax error throws host::Error with the file, the line and EXIT_USAGE; a
// file that cannot be read, with EXIT_FAILED.
Trace parse_trace(std::string_view text, std::string_view source_name);
Trace load_trace(const std::filesystem::path& file);

}  // namespace designer
