// panelhost run: a scenario script.

#include "command_support.h"
#include "script_runner.h"

namespace host {

int run_command(const CommandLine& c, const CommandHost& host) {
    const CommandSession opened = open_session(c, host);
    Session& session = *opened.session;
    const ScriptOptions options{
        .gauges_dir = gauges_dir(c, host), .out_dir = c.out_dir, .refresh_references = c.refresh_references};
    with_warnings(session, [&] { run_script_file(session, c.positional[0], options); });
    return EXIT_DONE;
}

}  // namespace host
