// panelhost: the stand-in panel host. Exit codes: 0 done; 1 an expectation
// failed, or a module, gauge or file could not be used; 2 a wrong command line,
// or a syntax error in a script, panel configuration, trace or model file. Whatever goes
// wrong is thrown as host::Error and printed here once.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "command_support.h"
#include "commands.h"
#include "error.h"
#include "timer_resolution.h"
#include "udp_socket.h"
#include "view_window.h"
#include "win32_platform.h"

namespace {

using namespace host;

std::unique_ptr<ModulePlatform> open_win32_platform(double call_timeout) {
    return std::make_unique<Win32Platform>(call_timeout);
}

int run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine c;
    try {
        c = parse_command_line(args);
    } catch (const Error& e) {
        print_error(e);
        std::fputs(usage_after(args).c_str(), stderr);
        return e.exit_code;
    }
    try {
        if (c.help) {
            std::fputs(help_text(c.command).c_str(), stdout);
            return 0;
        }
        const CommandHost windows{.program_dir = program_dir(),
                                  .open_platform = open_win32_platform,
                                  .private_copies_folder = view::private_copies_folder,
                                  .run_view_window = view::run_view_window,
                                  .is_terminal = is_console,
                                  .open_datagram_socket = open_udp_socket,
                                  .hold_fine_timers = hold_fine_timers};
        return find_command(c.command)->run(c, windows);
    } catch (const Error& e) {
        print_error(e);
        return e.exit_code;
    } catch (const std::exception& e) {
        // Running out of memory, or a fault of the host itself; either still
        // gets one line.
        print_error(Error{.message = exception_message(e)});
        return EXIT_FAILED;
    }
}

}  // namespace

// A module stopped after a fault is never let go, and the system's end of the
// process would run its entry point again, unguarded (the watchdog is gone by
// then): such a process ends here instead, with what it printed written out.
int main(int argc, char** argv) {
    const int code = run(argc, argv);
    if (modules_left_loaded()) {
        std::fflush(nullptr);
        end_process_now(code);
    }
    return code;
}
