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

// The trace as the script it stands for: the panel, then for each row its
// values, the directives that act, its cycles, the directives that check and
// its frame.
designer::Script script_for(const designer::Trace& t, const std::string& trace_source,
                            const std::filesystem::path& panel_file, const TraceOptions& options) {
    designer::Script script;
    script.commands.push_back({0, designer::LoadPanel{panel_file.generic_string()}});
    const std::vector<uint32_t> cycles =
        designer::cycles_per_row(t, options.cycles_per_second, trace_source);
    for (size_t row = 0; row < t.rows.size(); ++row) {
        const int line = t.rows[row].line;
        for (size_t k = 0; k < t.variables.size(); ++k) {
            script.commands.push_back(
                {line, designer::SetVariable{t.variables[k], t.rows[row].values[k]}});
        }
        for (const designer::TraceDirective& d : t.directives) {
            if (d.row == row && !designer::looks_after_the_cycle(d.command))
                script.commands.push_back(d.command);
        }
        script.commands.push_back({line, designer::RunCycles{cycles[row]}});
        for (const designer::TraceDirective& d : t.directives) {
            if (d.row == row && designer::looks_after_the_cycle(d.command))
                script.commands.push_back(d.command);
        }
        const designer::Snapshot frame{frame_name(row, t.rows.size()), options.window,
                                       options.areas};
        script.commands.push_back({line, frame});
    }
    return script;
}

// For each command of the trace's script, how many rows have played before it.
std::vector<size_t> rows_done_before(const designer::Script& script, size_t rows) {
    std::vector<size_t> done;
    size_t row = 0;
    for (const designer::Command& command : script.commands) {
        done.push_back(row);
        const auto* shot = std::get_if<designer::Snapshot>(&command.body);
        if (shot && row < rows && shot->path == frame_name(row, rows)) ++row;
    }
    return done;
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
        throw Error{.file = panel_source,
                    .message = "no window " + std::to_string(*options.window)};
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
    const designer::Script script =
        script_for(trace, trace_file.generic_string(), panel_file, options);
    // A row is done once its frame, the last of its commands, is.
    const std::vector<size_t> rows_done = rows_done_before(script, trace.rows.size());
    if (options.progress) {
        run.progress = [&](size_t done, size_t, int) {
            options.progress(rows_done[done], trace.rows.size());
        };
    }
    run_script(session, script, trace_file.generic_string(), std::filesystem::path(), run);
}

}  // namespace host
