#pragma once
// Flight traces: CSV files of simulator variables over time, which the host
// plays one row per panel cycle.


#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace designer {

struct TraceRow {
    double time;                // seconds, finite, rising from row to row
    std::vector<double> values; // one per variable, in the order of Trace::variables
    int line;
};

struct Trace {
    std::vector<uint32_t> variables;  // the header's ids after "time"
    std::vector<TraceRow> rows;       // at least one
};

// A syntax error throws host::Error with the file, the line and EXIT_USAGE; a
// file that cannot be read, with EXIT_FAILED.
Trace parse_trace(std::string_view text, std::string_view source_name);
Trace load_trace(const std::filesystem::path& file);

}  // namespace designer
