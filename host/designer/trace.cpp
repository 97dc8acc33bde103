/*
 * Turns the text of a flight trace into sample rows and timed commands, and works out how many
 * panel cycles each row lasts. Parsing first reads the lines in order, checking rows against the
 * header and handing the command of an @ line to the script parser; it then ties the commands to
 * rows, once the rows are all known. The first fault found ends the parse with an error that
 * carries the file line. The cycle count relies on the finite, rising times that parsing ensures.
 */
#include "trace.h"

#include "error.h"
#include "files.h"
#include "numbers.h"
#include "run_limits.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace designer {

namespace {

constexpr std::string_view header_usage = "expected a header \"time,VAR,VAR...\"";

// Skipped lines are passed over in place, not removed, so an index into the lines still gives the
// file line.
bool is_skipped(std::string_view line) {
    line = trim(line);
    return line.empty() || line.starts_with('#');
}

bool is_directive(std::string_view line) { return trim(line).starts_with('@'); }

// The first words of the verbs a trace's @ lines may use: "set", ..., "expect".
std::vector<std::string_view> trace_verbs() {
    // Verbs whose names share a first word, such as the several kinds of expect, give that word
    // once, in the order of the script's own table. The list serves both the check and the error
    // message, so the two cannot disagree.
    std::vector<std::string_view> words;
    for (const ScriptVerb& verb : script_verbs()) {
        const std::string_view word = verb.name.substr(0, verb.name.find(' '));
        if (verb.in_traces && std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
    }
    return words;
}

// `command_text` is a command the script parser took.
bool allowed_in_a_trace(std::string_view command_text) {
    // Lowered before the comparison, so that a verb typed in capitals is judged like the same verb
    // in small letters.
    const std::string first = to_lower(command_text.substr(0, command_text.find_first_of(" \t")));
    const std::vector<std::string_view> words = trace_verbs();
    return std::find(words.begin(), words.end(), first) != words.end();
}

}  // namespace

// The views taken from `text` are used only during the call; what the trace keeps of the rows and
// the header is numbers.
Trace parse_trace(std::string_view text, std::string_view source_name) {
    auto error = [&](int line, std::string what) {
        return host::Error{.file = std::string(source_name),
                           .line = static_cast<uint32_t>(line),
                           .message = std::move(what),
                           .exit_code = host::EXIT_USAGE};
    };
    std::vector<std::string_view> lines = split_lines(text);
    size_t i = 0;
    while (i < lines.size() && is_skipped(lines[i])) ++i;
    if (i == lines.size()) throw error(static_cast<int>(i) + 1, std::string(header_usage));

    Trace trace;
    int header_line = static_cast<int>(i) + 1;
    std::vector<std::string_view> header = split_fields(lines[i], ',');
    // A header with time alone is refused too, so a row has at least one value.
    if (!equals_ignoring_case(header[0], "time") || header.size() < 2) {
        throw error(header_line,
                    std::string(header_usage) + ", found " + in_quotes(trim(lines[i])));
    }
    for (size_t column = 1; column < header.size(); ++column) {
        std::optional<uint32_t> id = host::parse_uint32(header[column]);
        // Zero is refused like text that is no number at all, so it never stands as a variable in
        // a trace.
        if (!id || *id == 0) {
            throw error(header_line, "expected a variable number in column " +
                                         std::to_string(column + 1) + ", found " +
                                         in_quotes(header[column]));
        }
        if (std::find(trace.variables.begin(), trace.variables.end(), *id) !=
            trace.variables.end()) {
            throw error(header_line, "duplicate variable " + std::to_string(*id) + " in column " +
                                         std::to_string(column + 1));
        }
        trace.variables.push_back(*id);
    }

    // Rows and directives may be mixed freely here. Only the rows have to be in order of time; a
    // directive's time is checked after the loop.
    for (++i; i < lines.size(); ++i) {
        int line = static_cast<int>(i) + 1;
        if (is_skipped(lines[i])) continue;
        if (is_directive(lines[i])) {
            std::string_view rest = trim(lines[i]).substr(1);
            const size_t blank = rest.find_first_of(" \t");
            const std::string_view time_text = rest.substr(0, blank);
            std::optional<double> time = host::parse_double(time_text);
            // An infinite or NaN time could not be placed among the rows by comparison.
            if (!time || !std::isfinite(*time)) {
                throw error(
                    line, "expected a time in seconds after \"@\", found " + in_quotes(time_text));
            }
            const std::string_view command_text =
                blank == std::string_view::npos ? "" : trim(rest.substr(blank));
            if (command_text.empty())
                throw error(line, "expected a command after @" + std::string(time_text));
            Script parsed;
            try {
                // The parser sees the command as a script of its own and would count lines from
                // there, so its message is kept and the trace's line put in place of its own.
                parsed = parse_script(command_text, source_name);
            } catch (const host::Error& e) {
                throw error(line, e.message);
            }
            // A comment alone parses as no command at all.
            if (parsed.commands.empty()) {
                throw error(line, "expected a command after @" + std::string(time_text) +
                                      ", found only a comment");
            }
            Command command = std::move(parsed.commands.front());
            // Checked after parsing, so that a misspelt verb gets the parser's message and only a
            // valid command of the wrong kind gets this one.
            if (!allowed_in_a_trace(command_text)) {
                throw error(line,
                            "expected " + listed(trace_verbs(), " or ") + " after @" +
                                std::string(time_text) +
                                " (the trace runs the cycles and the panel is the play command's)");
            }
            // Replaces the line the script parser gave, so that later reports about the command
            // point into the trace.
            command.line = line;
            // Row 0 is a placeholder until the rows are complete.
            trace.directives.push_back(TraceDirective{*time, 0, std::move(command)});
            continue;
        }
        std::vector<std::string_view> fields = split_fields(lines[i], ',');
        if (fields.size() != header.size()) {
            throw error(line, "expected " + std::to_string(header.size()) +
                                  " values as in the header, found " +
                                  std::to_string(fields.size()));
        }
        TraceRow row{.line = line};
        std::optional<double> time = host::parse_double(fields[0]);
        if (!time || !std::isfinite(*time)) {
            throw error(line,
                        "expected a time in seconds in column 1, found " + in_quotes(fields[0]));
        }
        // Equal times are refused as well as falling ones: after a row at 1, another at 1 is an
        // error. Blank and @ lines in between make no difference, as the comparison is with the
        // last row kept.
        if (!trace.rows.empty() && !(*time > trace.rows.back().time)) {
            throw error(line, "expected a time after " + format_double(trace.rows.back().time) +
                                  ", found " + in_quotes(fields[0]));
        }
        row.time = *time;
        for (size_t column = 1; column < fields.size(); ++column) {
            // Unlike a time, a value need not be finite, so a trace can feed nan to a gauge.
            std::optional<double> value = host::parse_double(fields[column]);
            if (!value) {
                throw error(line, "expected a number in column " + std::to_string(column + 1) +
                                      " (variable " + std::to_string(trace.variables[column - 1]) +
                                      "), found " + in_quotes(fields[column]));
            }
            row.values.push_back(*value);
        }
        trace.rows.push_back(std::move(row));
    }
    if (trace.rows.empty())
        throw error(static_cast<int>(lines.size()) + 1, "expected at least one sample row");
    // Done after the loop because a directive may stand before its row. With rows at 0, 0.5 and 1,
    // a directive at 0.25 gets row 1 and one at 1.5 is refused. The search takes the first match,
    // which is the earliest row only because the times rise.
    for (TraceDirective& d : trace.directives) {
        // The first row at or after the directive's time.
        auto row = std::find_if(trace.rows.begin(), trace.rows.end(),
                                [&](const TraceRow& r) { return r.time >= d.time; });
        if (row == trace.rows.end()) {
            throw error(d.command.line, "expected a time at or before the last row's " +
                                            format_double(trace.rows.back().time) + ", found " +
                                            format_double(d.time));
        }
        d.row = static_cast<size_t>(row - trace.rows.begin());
    }
    return trace;
}

// Decided by the type of the command's body. A new kind of expectation has to be added to this
// list, or it counts as a command that acts and is placed before the cycles.
bool looks_after_the_cycle(const Command& command) {
    return std::visit(
        [](const auto& body) {
            using T = std::decay_t<decltype(body)>;
            return std::is_same_v<T, Snapshot> || std::is_same_v<T, ExpectText> ||
                   std::is_same_v<T, ExpectPicture> || std::is_same_v<T, ExpectNeedle> ||
                   std::is_same_v<T, ExpectAngle> || std::is_same_v<T, ExpectVariable> ||
                   std::is_same_v<T, ExpectEvents> || std::is_same_v<T, ExpectHelp> ||
                   std::is_same_v<T, ExpectCursor> || std::is_same_v<T, ExpectSnapshot>;
        },
        command.body);
}

// Each row gets the difference between the cycles due by the next row's time and those already
// given out, so rounding errors do not add up. At 18 a second, rows 0.1 s apart get 2, 2, 1, 2
// cycles instead of 2 each time.
std::vector<uint32_t> cycles_per_row(const Trace& trace, double per_second,
                                     std::string_view source_name) {
    std::vector<uint32_t> cycles;
    if (trace.rows.empty()) return cycles;
    const double start = trace.rows.front().time;
    double done = 0;
    for (size_t k = 0; k + 1 < trace.rows.size(); ++k) {
        const double due = std::floor((trace.rows[k + 1].time - start) * per_second + 0.5);
        // When short rows have run ahead, the difference is zero or negative and the row still
        // gets one cycle. At 18 a second, rows at 0, 0.01, 0.02 and 1 give 1, 1 and then 18 - 2 =
        // 16, which makes up for the surplus.
        const double n = std::max(1.0, due - done);
        done += n;
        // Days of trace at the simulator's rate still fit.
        if (done > host::MAX_CYCLES) {
            // Thrown before the cast below, so a huge gap between rows never reaches the
            // conversion to 32 bits. The line is that of the row whose start lies too far out, not
            // of the row being counted.
            throw host::Error{.file = std::string(source_name),
                              .line = static_cast<uint32_t>(trace.rows[k + 1].line),
                              .message = "time " + format_double(trace.rows[k + 1].time) +
                                         " is more than the " + std::to_string(host::MAX_CYCLES) +
                                         " cycles a run may take after the first row's",
                              .exit_code = host::EXIT_USAGE};
        }
        cycles.push_back(static_cast<uint32_t>(n));
    }
    // The last row has no next time to measure against; its cycle stays outside the limit.
    cycles.push_back(1);
    return cycles;
}

Trace load_trace(const std::filesystem::path& file) {
    return parse_trace(host::read_file(file.generic_string()), file.generic_string());
}

}  // namespace designer
