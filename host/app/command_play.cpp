// panelhost play: a flight trace on a panel, one frame a row.

#include "command_support.h"
#include "progress_line.h"
#include "trace_player.h"

namespace host {

int play_command(const CommandLine& c, const CommandHost& host) {
    // Looked at before the session is opened, so a gauge module given by mistake is refused
    // without starting a platform.
    if (file_kind(c.positional[0]) == FileKind::module)
        refuse_module_as_text("play", c.positional[0], "a panel configuration");
    const CommandSession opened = open_session(c, host);
    Session& session = *opened.session;
    TraceOptions options{.gauges_dir = gauges_dir(c, host),
                         .out_dir = c.out_dir,
                         .window = c.window,
                         .areas = c.areas};
    with_warnings(session, [&] {
        ProgressLine progress(stderr, progress_wanted(host));
        const std::string trace = std::filesystem::path(c.positional[1]).filename().string();
        // Holds progress and trace by reference although options outlives both; it must be called
        // only while this lambda runs, as it is within play_trace.
        options.progress = [&](size_t done, size_t rows) {
            if (progress.due()) {
                progress.show(trace + ": " + std::to_string(done) + " of " + std::to_string(rows) +
                              " rows played");
            }
        };
        play_trace(session, c.positional[0], c.positional[1], options);
        // Comes after the trace, when the session knows which variables were looked up and which
        // gauges were placed.
        warn_unused_options(session, c);
    });
    return EXIT_DONE;
}

}  // namespace host
