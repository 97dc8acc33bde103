// panelhost bench: how fast the host draws (bench.h).

#include "bench.h"
#include "command_support.h"

namespace host {

int bench_command(const CommandLine& c, const CommandHost& host) {
    const CommandSession opened = open_session(c, host);
    Session& session = *opened.session;
    BenchOptions options{.gauges_dir = gauges_dir(c, host), .window = c.window, .scale = c.scale, .seconds = c.seconds};
    if (!c.positional.empty()) options.panel = c.positional[0];
    const int code = run_bench(session, options);
    print_warnings(session);
    return code;
}

}  // namespace host
