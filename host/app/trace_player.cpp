#include "trace_player.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "error.h"
#include "panel_config.h"
#include "script_runner.h"
#include "trace.h"

namespace host {

std::string frame_name(size_t row, size_t rows) {
    const size_t digits = std::max<size_t>(4, std::to_string(rows).size());
    const std::string number = std::to_string(row + 1);
    return "frame-" + std::string(digits - std::min(digits, number.size()), '0') + number + ".png";
}

namespace {

// One row of the trace as the script it stands for: its values, the
// directives that act, its cycles, the directives that check and its frame.
// Made when the row comes, so that a play of any length holds one row's
// commands at a time.
void row_commands(const designer::Trace& t, size_t row, uint32_t cycles,
                  const TraceOptions& options, std::vector<designer::Command>& out) {
    out.clear();
    const int line = t.rows[row].line;
    for (size_t k = 0; k < t.variables.size(); ++k)
        out.push_back({line, designer::SetVariable{t.variables[k], t.rows[row].values[k]}});
    for (const designer::TraceDirective& d : t.directives) {
        if (d.row == row && !designer::looks_after_the_cycle(d.command)) out.push_back(d.command);
    }
    out.push_back({line, designer::RunCycles{cycles}});
    for (const designer::TraceDirective& d : t.directives) {
        if (d.row == row && designer::looks_after_the_cycle(d.command)) out.push_back(d.command);
    }
    out.push_back(
        {line, designer::Snapshot{frame_name(row, t.rows.size()), options.window, options.areas}});
}

// The commands before the end of each row (the panel's first), for the
// progress: a row is done once its frame, the last of its commands, is.
std::vector<size_t> commands_before_row_ends(const designer::Trace& t) {
    std::vector<size_t> directives_at(t.rows.size(), 0);
    for (const designer::TraceDirective& d : t.directives) {
        if (d.row < directives_at.size()) ++directives_at[d.row];
    }
    std::vector<size_t> ends;
    size_t commands = 1;
    for (size_t row = 0; row < t.rows.size(); ++row) {
        commands += t.variables.size() + directives_at[row] + 2;
        ends.push_back(commands);
    }
    return ends;
}

}  // namespace

void play_trace(Session& session, const std::filesystem::path& panel_file,
                const std::filesystem::path& trace_file, const TraceOptions& options) {
    const designer::PanelConfig config = designer::load_panel_config(panel_file);
    const designer::Trace trace = designer::load_trace(trace_file);
    const std::string panel_source = panel_file.generic_string();
    if (config.windows.empty())
        throw Error{.file = panel_source, .message = "no [WindowNN] section"};
    if (options.window &&
        std::none_of(config.windows.begin(), config.windows.end(),
                     [&](const designer::PanelWindow& w) { return w.number == *options.window; })) {
        throw Error{
            .file = panel_source,
            .message = designer::no_window_text(options.window, designer::window_numbers(config))};
    }
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    if (ec)
        throw Error{.file = options.out_dir.generic_string(),
                    .message = "cannot make the folder (" + ec.message() + ")"};

    // The panel file is named as given (no script folder to take it from);
    // frames and snapshot directives go into the out folder.
    ScriptOptions run{.gauges_dir = options.gauges_dir,
                      .out_dir = options.out_dir,
                      .snapshot_writers = options.frame_writers};
    const std::vector<uint32_t> cycles =
        designer::cycles_per_row(trace, options.cycles_per_second, trace_file.generic_string());
    const std::vector<size_t> row_ends = commands_before_row_ends(trace);
    if (options.progress) {
        run.progress = [&](size_t done, size_t, int) {
            const auto rows = static_cast<size_t>(
                std::upper_bound(row_ends.begin(), row_ends.end(), done) - row_ends.begin());
            options.progress(rows, trace.rows.size());
        };
    }
    std::vector<std::string> expected;
    for (const designer::TraceDirective& d : trace.directives) {
        if (const auto* e = std::get_if<designer::ExpectSnapshot>(&d.command.body))
            expected.push_back(e->file);
    }
    run.expected_snapshots = &expected;
    size_t next_row = 0;
    bool panel_given = false;
    const CommandBatches rows{
        .total = row_ends.empty() ? 1 : row_ends.back(),
        .next = [&](std::vector<designer::Command>& batch) {
            if (!panel_given) {
                batch = {{0, designer::LoadPanel{panel_file.generic_string()}}};
                panel_given = true;
                return true;
            }
            if (next_row == trace.rows.size()) return false;
            row_commands(trace, next_row, cycles[next_row], options, batch);
            ++next_row;
            return true;
        }};
    run_script(session, rows, trace_file.generic_string(), std::filesystem::path(), run);
}

}  // namespace host
