#pragma once

// The command line of panelhost, parsed without touching any file.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct CommandLine {
    std::string command;  // "render", "run", "play", "view", "inspect", "bench", "fonts"; "" with --help alone
    std::vector<std::string> positional;
    std::vector<std::pair<uint32_t, double>> variables;  // --set ID=VALUE
    std::vector<uint32_t> failures;                      // --fail KEY
    std::vector<std::string> font_dirs;                  // --font-dir DIR
    std::string model_file;                              // --model FILE
    std::string out_file;                                // --out FILE
    std::string gauges_dir;                              // --gauges DIR
    int cycles = 1;                                      // --cycles N
    double seconds = 0.5;                                // --seconds S
    double scale = 1.0;                                  // --scale S
    double rate = 18.0;                                  // --rate HZ
    std::string record_file;                             // --record FILE.script
    double call_timeout = 5.0;                           // --call-timeout SECONDS
    std::string out_dir;                                 // --out-dir DIR
    std::optional<uint32_t> window;                      // --window N
    std::optional<bool> rate_limit;                      // --rate-limit on|off
    bool refresh_references = false;                     // --refresh-references
    bool areas = false;                                  // --areas
    bool json = false;                                   // --json
    bool help = false;                                   // --help
};

// A wrong command line throws Error with EXIT_USAGE and the one line to print
// before the usage.
CommandLine parse_command_line(const std::vector<std::string>& args);

extern const char* const USAGE;

// What --help prints: USAGE and the exit codes for "", the command's own text
// for a command.
std::string help_text(const std::string& command);

}  // namespace host
