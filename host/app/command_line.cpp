#include "command_line.h"

#include <cmath>

#include "error.h"
#include "numbers.h"

namespace host {

const char* const USAGE =
    "usage: panelhost render MODULE.gau \"Gauge Name\" [--set ID=VALUE]... [--fail KEY]...\n"
    "                        [--cycles N] [--scale S] [--areas] [--rate-limit on|off] [--model FILE]\n"
    "                        [--font-dir DIR]... --out FILE.png\n"
    "       panelhost run SCRIPT [--gauges DIR] [--out-dir DIR] [--set ID=VALUE]... [--fail KEY]...\n"
    "                     [--rate-limit on|off] [--refresh-references] [--model FILE] [--font-dir DIR]...\n"
    "       panelhost play PANEL.cfg TRACE.csv --out-dir DIR [--gauges DIR] [--window N] [--areas]\n"
    "                      [--rate-limit on|off] [--set ID=VALUE]... [--fail KEY]... [--model FILE]\n"
    "                      [--font-dir DIR]...\n"
    "       panelhost view PANEL.cfg [--gauges DIR] [--window N] [--scale S] [--rate HZ]\n"
    "                      [--record FILE.script] [--model FILE] [--font-dir DIR]...\n"
    "       panelhost view MODULE.gau \"Gauge Name\" [options as above]\n"
    "       panelhost inspect MODULE.gau [--json] [--set ID=VALUE]... [--fail KEY]... [--model FILE]\n"
    "                         [--font-dir DIR]...\n"
    "       panelhost bench [PANEL.cfg] [--gauges DIR] [--window N] [--scale S] [--seconds S]\n"
    "                       [--set ID=VALUE]... [--fail KEY]... [--model FILE] [--font-dir DIR]...\n"
    "       panelhost fonts [FONT NAME]... [--font-dir DIR]...\n"
    "       panelhost [COMMAND] --help\n";

namespace {

constexpr const char* COMMANDS[] = {"render", "run", "play", "view", "inspect", "bench", "fonts"};
constexpr const char* COMMAND_LIST = "render, run, play, view, inspect, bench or fonts";

struct CommandHelp {
    const char* command;
    const char* text;
};

// Shown by "panelhost COMMAND --help".
constexpr CommandHelp COMMAND_HELP[] = {
    {.command = "render",
     .text = "panelhost render MODULE.gau \"Gauge Name\" --out FILE.png [options]\n"
             "  Places one gauge, runs N panel cycles and writes its image.\n"
             "  --set ID=VALUE   a simulator variable's value (decimal or 0x hex id)\n"
             "  --fail KEY       switches a failure on\n"
             "  --cycles N       panel cycles before the picture (default 1; 0: before the first draw)\n"
             "  --scale S        draws the gauge S times its size\n"
             "  --areas          outlines the mouse rectangles, labelled with event, fn or help id\n"
             "  --rate-limit on|off  needles follow their value at their rate_limit each cycle\n"
             "                   (default off: the picture shows the value)\n"
             "  --model FILE     the simulator model (default: simulator-model.txt beside panelhost)\n"
             "  --font-dir DIR   looks for font files in DIR first\n"
             "  --call-timeout S how long one call into module code may take before it is\n"
             "                   stopped as hung (default 5; every command that loads modules)\n"},
    {.command = "run",
     .text = "panelhost run SCRIPT [options]\n"
             "  Runs a scenario script: places gauges, drives them, clicks them, checks them.\n"
             "  The first failed expectation stops the run (exit code 1).\n"
             "  --gauges DIR     where MODULE.gau files are (default: gauges beside panelhost)\n"
             "  --out-dir DIR    where relative snapshot paths go (default: the script's folder)\n"
             "  --refresh-references  expect snapshot writes the snapshot over its reference\n"
             "                   instead of comparing (a warning names each)\n"
             "  --model FILE, --font-dir DIR, --set ID=VALUE, --fail KEY, --rate-limit as for render\n"},
    {.command = "play",
     .text = "panelhost play PANEL.cfg TRACE.csv --out-dir DIR [options]\n"
             "  Plays a flight trace on a panel: each row sets its variables, runs its @ lines,\n"
             "  as many panel cycles as its time takes at 18 a second, and writes\n"
             "  DIR/frame-0001.png, frame-0002.png, ... (one frame a row)\n"
             "  --gauges DIR     where MODULE.gau files are (default: gauges beside panelhost)\n"
             "  --window N       the frames show [WindowN] (default: the first window)\n"
             "  --areas          outlines the mouse rectangles in every frame\n"
             "  --rate-limit on|off  needles follow their rate_limit (default on)\n"
             "  --model FILE, --font-dir DIR, --set ID=VALUE, --fail KEY as for render\n"},
    {.command = "view",
     .text = "panelhost view PANEL.cfg [options]    panelhost view MODULE.gau \"Gauge Name\" [options]\n"
             "  Opens a window with the panel (or the one gauge) running live: click and hover it,\n"
             "  set variables and failures in the side pane; the window takes a rebuilt module\n"
             "  as soon as its file changes. F1 in the window lists the keys.\n"
             "  --gauges DIR     where MODULE.gau files are (default: gauges beside panelhost)\n"
             "  --window N       shows [WindowN] (default: the first window)\n"
             "  --scale S        window pixels per panel pixel at the start (+ and - change it)\n"
             "  --rate HZ        panel cycles per second (default 18)\n"
             "  --record FILE    writes what is done as a scenario script when the window closes\n"
             "  --model FILE, --font-dir DIR, --set ID=VALUE, --fail KEY as for render\n"},
    {.command = "inspect",
     .text = "panelhost inspect MODULE.gau [--json] [options]\n"
             "  Prints the module's Linkage, each gauge's header, element tree and mouse list,\n"
             "  then, after one panel cycle of each gauge alone: every element with the name a\n"
             "  script gives it (talvik#6) and what it shows, the variables it reads with their\n"
             "  names and units from the model file, its click areas, events and help ids.\n"
             "  --json           the same as JSON\n"
             "  --model FILE, --font-dir DIR, --set ID=VALUE, --fail KEY as for render\n"},
    {.command = "bench",
     .text = "panelhost bench [PANEL.cfg] [--gauges DIR] [--window N] [--scale S] [--seconds S] [options]\n"
             "  How fast the host draws, each figure against a memcpy of the same bytes in this\n"
             "  process: every gauge in DIR alone, then all together at --scale S (or the\n"
             "  panel.cfg's window), the composition at scales 1, 2 and 4, and play's frames a\n"
             "  second.\n"
             "  --seconds S      time per figure (default 0.5)\n"},
    {.command = "fonts",
     .text = "panelhost fonts [FONT NAME]... [--font-dir DIR]...\n"
             "  Prints the font file each face name resolves to.\n"},
};

constexpr const char* EXIT_CODES =
    "exit codes: 0 done; 1 an expectation failed, or a file, module or gauge could not be used;\n"
    "            2 a wrong command line, or a syntax error in a script, panel.cfg or trace\n";

bool known_command(const std::string& c) {
    for (const char* k : COMMANDS) {
        if (c == k) return true;
    }
    return false;
}

[[noreturn]] void wrong(const std::string& message) { throw Error{.message = message, .exit_code = EXIT_USAGE}; }

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine c;
    if (args.empty()) wrong(std::string("no command given (") + COMMAND_LIST + ")");
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") c.help = true;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        c.help = true;
        if (args.size() > 1 && known_command(args[1])) c.command = args[1];
        return c;
    }
    c.command = args[0];
    if (!known_command(c.command)) wrong("unknown command '" + c.command + "' (" + COMMAND_LIST + ")");
    if (c.help) return c;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) wrong(a + " needs a value");
            return args[++i];
        };
        if (a == "--set") {
            const std::string& v = value();
            const size_t eq = v.find('=');
            const std::optional<uint32_t> id = parse_uint32(std::string_view(v).substr(0, eq));
            const std::optional<double> d =
                eq == std::string::npos ? std::nullopt : parse_double(std::string_view(v).substr(eq + 1));
            if (!id || !d) wrong("--set wants ID=VALUE, got '" + v + "'");
            c.variables.emplace_back(*id, *d);
        } else if (a == "--fail") {
            const std::string& v = value();
            const std::optional<uint32_t> key = parse_uint32(v);
            if (!key || *key == 0) wrong("--fail wants a failure key above 0, got '" + v + "'");
            c.failures.push_back(*key);
        } else if (a == "--cycles") {
            const std::string& v = value();
            const std::optional<uint32_t> n = parse_uint32(v);
            if (!n || *n > 100000000u) wrong("--cycles wants a whole number from 0 to 100000000, got '" + v + "'");
            c.cycles = static_cast<int>(*n);
        } else if (a == "--rate") {
            const std::string& v = value();
            const std::optional<double> d = parse_double(v);
            if (!d || !(*d > 0) || !std::isfinite(*d) || *d > 1000) {
                wrong("--rate wants a number of cycles per second above 0, at most 1000, got '" + v + "'");
            }
            c.rate = *d;
        } else if (a == "--record") {
            c.record_file = value();
        } else if (a == "--seconds" || a == "--scale") {
            const std::string& v = value();
            const std::optional<double> d = parse_double(v);
            if (!d || !(*d > 0) || !std::isfinite(*d) || *d > 1000) wrong(a + " wants a number above 0, got '" + v + "'");
            (a == "--seconds" ? c.seconds : c.scale) = *d;
        } else if (a == "--call-timeout") {
            const std::string& v = value();
            const std::optional<double> d = parse_double(v);
            if (!d || !(*d > 0) || *d > 3600) wrong("--call-timeout wants seconds above 0, at most 3600, got '" + v + "'");
            c.call_timeout = *d;
        } else if (a == "--font-dir") {
            c.font_dirs.push_back(value());
        } else if (a == "--model") {
            c.model_file = value();
        } else if (a == "--out") {
            c.out_file = value();
        } else if (a == "--gauges") {
            c.gauges_dir = value();
        } else if (a == "--out-dir") {
            c.out_dir = value();
        } else if (a == "--window") {
            const std::string& v = value();
            const std::optional<uint32_t> n = parse_uint32(v);
            if (!n) wrong("--window wants a window number, got '" + v + "'");
            c.window = *n;
        } else if (a == "--refresh-references") {
            c.refresh_references = true;
        } else if (a == "--rate-limit") {
            const std::string& v = value();
            if (v != "on" && v != "off") wrong("--rate-limit wants on or off, got '" + v + "'");
            c.rate_limit = v == "on";
        } else if (a == "--areas") {
            c.areas = true;
        } else if (a == "--json") {
            c.json = true;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            wrong("unknown option " + a);
        } else {
            c.positional.push_back(a);
        }
    }
    if (c.command == "render") {
        if (c.positional.size() != 2) wrong("render wants a module file and a gauge name");
        if (c.out_file.empty()) wrong("render wants --out FILE.png");
    } else if (c.command == "run") {
        if (c.positional.size() != 1) wrong("run wants one script file");
    } else if (c.command == "play") {
        if (c.positional.size() != 2) wrong("play wants a panel configuration and a trace file");
        if (c.out_dir.empty()) wrong("play wants --out-dir DIR");
    } else if (c.command == "view") {
        if (c.positional.size() != 1 && c.positional.size() != 2) {
            wrong("view wants a panel configuration, or a module file and a gauge name");
        }
    } else if (c.command == "inspect") {
        if (c.positional.size() != 1) wrong("inspect wants one module file");
    } else if (c.command == "bench" && c.positional.size() > 1) {
        wrong("bench takes at most one panel configuration (the modules come from --gauges DIR)");
    }
    const bool takes_json = c.command == "inspect";
    const bool takes_areas = c.command == "render" || c.command == "play";
    if (c.json && !takes_json) wrong("--json is for inspect only");
    if (c.areas && !takes_areas) wrong("--areas is for render and play");
    if (c.window && c.command != "play" && c.command != "view" && c.command != "bench") {
        wrong("--window is for play, view and bench");
    }
    if (c.window && c.command == "view" && c.positional.size() != 1) wrong("--window is for a panel configuration");
    const bool takes_view_options = c.command == "view";
    if (!takes_view_options && (c.rate != 18.0 || !c.record_file.empty())) wrong("--rate and --record are for view");
    return c;
}

std::string help_text(const std::string& command) {
    for (const CommandHelp& h : COMMAND_HELP) {
        if (command == h.command) return std::string("usage: ") + h.text + EXIT_CODES;
    }
    return std::string(USAGE) + EXIT_CODES;
}

}  // namespace host
