#pragma once

// What each panelhost command does, given its command line. The commands reach
// the operating system only through CommandHost, so that they build and run
// wherever the host's core does; main() hands them the Windows one.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "command_line.h"
#include "datagram_socket.h"
#include "module_platform.h"
#include "window_options.h"

namespace host {

namespace view {
class LivePanel;
}

// A setting of the system made for a while, given back when this is destroyed.
struct HeldSetting {
    virtual ~HeldSetting() = default;
};

struct CommandHost {
    // The folder of the running program: its gauges folder and model file are there.
    std::string program_dir;
    // Loads modules, each call into them given at most `call_timeout` seconds.
    std::unique_ptr<ModulePlatform> (*open_platform)(double call_timeout);
    // Where this process keeps the live window's private copies of the modules.
    std::filesystem::path (*private_copies_folder)();
    // Opens the live window and runs it until it is closed; returns the exit code.
    int (*run_view_window)(view::LivePanel& live, const view::WindowOptions& options);
    // Whether the stream is a terminal a person watches (for the progress line).
    bool (*is_terminal)(std::FILE* stream);
    // A UDP socket bound to `address`, for --feed; throws Error saying why it
    // cannot be had (the port in use, no such address here).
    std::unique_ptr<feed::DatagramSocket> (*open_datagram_socket)(
        const feed::FeedAddress& address) = nullptr;
    // The system's timers and waits to the millisecond while what it returns
    // is held: the live window and serve hold it for as long as they pace
    // their cycles. None where they are so already.
    std::unique_ptr<HeldSetting> (*hold_fine_timers)() = nullptr;
};

int render_command(const CommandLine& line, const CommandHost& host);
int run_command(const CommandLine& line, const CommandHost& host);
int play_command(const CommandLine& line, const CommandHost& host);
int view_command(const CommandLine& line, const CommandHost& host);
int serve_command(const CommandLine& line, const CommandHost& host);
int inspect_command(const CommandLine& line, const CommandHost& host);
int bench_command(const CommandLine& line, const CommandHost& host);
int fonts_command(const CommandLine& line, const CommandHost& host);

}  // namespace host
