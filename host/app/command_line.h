#pragma once

// The command line of panelhost: one table of commands and one of options
// (command_table.cpp). The parser, the usage and every command's --help are
// made from the tables. A new option is a field of CommandLine below, a row of
// OPTIONS with the function that stores its value, its name in the option list
// of each command that takes it, and the code in that command (command_*.cpp)
// that uses the field; host/README.md's usage block, which a test compares
// with the usage panelhost prints, gains its line.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "feed_address.h"

namespace host {

struct CommandHost;

struct CommandLine {
    std::string command;  // a name of the command table; "" with --help alone
    std::vector<std::string> positional;
    std::vector<std::pair<uint32_t, double>> variables;  // --set ID=VALUE
    std::vector<uint32_t> failures;                      // --fail KEY
    std::vector<std::string> font_dirs;                  // --font-dir DIR
    std::string model_file;                              // --model FILE
    std::string out_file;                                // --out FILE
    std::string gauges_dir;                              // --gauges DIR
    int cycles = 1;                                      // --cycles N
    std::optional<double> seconds;                       // --seconds S (bench: 0.5)
    double scale = 1.0;                                  // --scale S
    double rate = 18.0;                                  // --rate HZ
    std::string record_file;                             // --record FILE.script
    double call_timeout = 5.0;                           // --call-timeout SECONDS
    std::string out_dir;                                 // --out-dir DIR
    std::optional<uint32_t> window;                      // --window N
    uint16_t port = 8018;                                // --port P
    std::string bind_address;                            // --bind ADDR; empty: 127.0.0.1
    std::string key;                                     // --key KEY
    std::optional<bool> rate_limit;                      // --rate-limit on|off
    std::optional<feed::FeedAddress> feed;               // --feed udp:[ADDR:]PORT
    std::optional<uint32_t> feed_from;                   // --feed-from ADDR
    bool refresh_references = false;                     // --refresh-references
    bool areas = false;                                  // --areas
    bool json = false;                                   // --json
    bool help = false;                                   // --help

    bool operator==(const CommandLine&) const = default;
};

struct Option {
    std::string_view name;        // "--set"
    std::string_view value_name;  // "ID=VALUE"; empty for an option without a value
    bool repeats;                 // may be given more than once, each kept
    std::string_view help;        // one line a "\n" may continue
    // Stores the value (`value` is "" without one); a wrong value throws the
    // usage Error.
    void (*store)(CommandLine& line, const std::string& value);
};

// An option as one command takes it.
struct OptionUse {
    static constexpr int EVERY_FORM = -1;

    std::string_view name;
    bool required = false;
    std::string_view help = {};  // this command's own help for it; empty: the option's
    int form = EVERY_FORM;       // the one form of the command that takes it
};

// One way to give a command its positional arguments.
struct CommandForm {
    std::string_view arguments;  // as the usage shows them: "PANEL.cfg"
    std::string_view what;       // as messages name them: "a panel configuration"
};

struct Command {
    std::string_view name;
    std::span<const CommandForm> forms;
    std::span<const OptionUse> options;  // in the order the usage shows them
    std::string_view help;               // what it does, for COMMAND --help
    // Refuses positional arguments that fit no form with the usage Error;
    // returns the form they take.
    int (*check)(const CommandLine& line);
    int (*run)(const CommandLine& line, const CommandHost& host);
};

std::span<const Command> commands();
std::span<const Option> options();
const Command* find_command(std::string_view name);
const Option* find_option(std::string_view name);

// A wrong command line throws Error with EXIT_USAGE and the one line to print
// before the usage.
CommandLine parse_command_line(const std::vector<std::string>& args);

// Throws the usage Error with this line.
[[noreturn]] void wrong_command_line(const std::string& message);

// Every command's usage lines, "usage: panelhost ..." first.
std::string usage_text();
// What follows the error of a wrong command line: the usage of the command
// named first, else every command's.
std::string usage_after(const std::vector<std::string>& args);
// The command's usage lines alone, without "usage: ".
std::string command_usage(const Command& command);

// What --help prints: the usage and the exit codes for "", for a command its
// usage, what it does and each of its options.
std::string help_text(const std::string& command);

}  // namespace host
