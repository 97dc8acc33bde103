#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace host {

const char* const USAGE =
    "usage: panelhost render MODULE.gau \"Gauge Name\" [--set ID=VALUE]... [--fail KEY]...\n"
    "                        [--cycles N] [--scale S] [--areas] [--model FILE] [--font-dir DIR]...\n"
    "                        --out FILE.png\n"
    "       panelhost run SCRIPT [--gauges DIR] [--out-dir DIR] [--set ID=VALUE]... [--fail KEY]...\n"
    "                     [--model FILE] [--font-dir DIR]...\n"
    "       panelhost play PANEL.cfg TRACE.csv --out-dir DIR [--gauges DIR] [--window N] [--areas]\n"
    "                      [--set ID=VALUE]... [--fail KEY]... [--model FILE] [--font-dir DIR]...\n"
    "       panelhost view PANEL.cfg [--gauges DIR] [--window N] [--scale S] [--rate HZ]\n"
    "                      [--record FILE.script] [--model FILE] [--font-dir DIR]...\n"
    "       panelhost view MODULE.gau \"Gauge Name\" [options as above]\n"
    "       panelhost inspect MODULE.gau [--json] [--set ID=VALUE]... [--fail KEY]... [--model FILE]\n"
    "                         [--font-dir DIR]...\n"
    "       panelhost bench [--gauges DIR] [--seconds S] [--set ID=VALUE]... [--fail KEY]...\n"
    "                       [--model FILE] [--font-dir DIR]...\n"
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
             "  --model FILE     the simulator model (default: simulator-model.txt beside panelhost)\n"
             "  --font-dir DIR   looks for font files in DIR first\n"},
    {.command = "run",
     .text = "panelhost run SCRIPT [options]\n"
             "  Runs a scenario script: places gauges, drives them, clicks them, checks them.\n"
             "  The first failed expectation stops the run (exit code 1).\n"
             "  --gauges DIR     where MODULE.gau files are (default: gauges beside panelhost)\n"
             "  --out-dir DIR    where relative snapshot paths go (default: the script's folder)\n"
             "  --model FILE, --font-dir DIR, --set ID=VALUE, --fail KEY as for render\n"},
    {.command = "play",
     .text = "panelhost play PANEL.cfg TRACE.csv --out-dir DIR [options]\n"
             "  Plays a flight trace on a panel, one row per panel cycle: sets the row's\n"
             "  variables, runs one cycle, writes DIR/frame-0001.png, frame-0002.png, ...\n"
             "  --gauges DIR     where MODULE.gau files are (default: gauges beside panelhost)\n"
             "  --window N       the frames show [WindowN] (default: the first window)\n"
             "  --areas          outlines the mouse rectangles in every frame\n"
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
     .text = "panelhost bench [--gauges DIR] [--seconds S] [options]\n"
             "  Panel cycles per second of every gauge in DIR alone, then of all together.\n"},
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

bool to_u32(const std::string& s, uint32_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (errno != 0 || end != s.c_str() + s.size() || v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool to_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<std::string>& args) {
    ParsedCommandLine p;
    CommandLine& c = p.line;
    if (args.empty()) {
        p.error = std::string("no command given (") + COMMAND_LIST + ")";
        return p;
    }
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") c.help = true;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        c.help = true;
        if (args.size() > 1 && known_command(args[1])) c.command = args[1];
        return p;
    }
    c.command = args[0];
    if (!known_command(c.command)) {
        p.error = "unknown command '" + c.command + "' (" + COMMAND_LIST + ")";
        return p;
    }
    if (c.help) return p;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                p.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--set") {
            if (!value(v)) return p;
            const size_t eq = v.find('=');
            uint32_t id = 0;
            double d = 0;
            if (eq == std::string::npos || !to_u32(v.substr(0, eq), id) || !to_double(v.substr(eq + 1), d)) {
                p.error = "--set wants ID=VALUE, got '" + v + "'";
                return p;
            }
            c.variables.emplace_back(id, d);
        } else if (a == "--fail") {
            if (!value(v)) return p;
            uint32_t key = 0;
            if (!to_u32(v, key) || key == 0) {
                p.error = "--fail wants a failure key above 0, got '" + v + "'";
                return p;
            }
            c.failures.push_back(key);
        } else if (a == "--cycles") {
            if (!value(v)) return p;
            uint32_t n = 0;
            if (!to_u32(v, n) || n > 100000000u) {
                p.error = "--cycles wants a whole number from 0 to 100000000, got '" + v + "'";
                return p;
            }
            c.cycles = static_cast<int>(n);
        } else if (a == "--rate") {
            if (!value(v)) return p;
            double d = 0;
            if (!to_double(v, d) || !(d > 0) || !std::isfinite(d) || d > 1000) {
                p.error = "--rate wants a number of cycles per second above 0, at most 1000, got '" + v + "'";
                return p;
            }
            c.rate = d;
        } else if (a == "--record") {
            if (!value(c.record_file)) return p;
        } else if (a == "--seconds" || a == "--scale") {
            if (!value(v)) return p;
            double d = 0;
            if (!to_double(v, d) || !(d > 0) || !std::isfinite(d) || d > 1000) {
                p.error = a + " wants a number above 0, got '" + v + "'";
                return p;
            }
            (a == "--seconds" ? c.seconds : c.scale) = d;
        } else if (a == "--font-dir") {
            if (!value(v)) return p;
            c.font_dirs.push_back(v);
        } else if (a == "--model") {
            if (!value(c.model_file)) return p;
        } else if (a == "--out") {
            if (!value(c.out_file)) return p;
        } else if (a == "--gauges") {
            if (!value(c.gauges_dir)) return p;
        } else if (a == "--out-dir") {
            if (!value(c.out_dir)) return p;
        } else if (a == "--window") {
            if (!value(v)) return p;
            uint32_t n = 0;
            if (!to_u32(v, n)) {
                p.error = "--window wants a window number, got '" + v + "'";
                return p;
            }
            c.window = n;
        } else if (a == "--areas") {
            c.areas = true;
        } else if (a == "--json") {
            c.json = true;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            p.error = "unknown option " + a;
            return p;
        } else {
            c.positional.push_back(a);
        }
    }
    if (c.command == "render") {
        if (c.positional.size() != 2) {
            p.error = "render wants a module file and a gauge name";
        } else if (c.out_file.empty()) {
            p.error = "render wants --out FILE.png";
        }
    } else if (c.command == "run") {
        if (c.positional.size() != 1) p.error = "run wants one script file";
    } else if (c.command == "play") {
        if (c.positional.size() != 2) {
            p.error = "play wants a panel configuration and a trace file";
        } else if (c.out_dir.empty()) {
            p.error = "play wants --out-dir DIR";
        }
    } else if (c.command == "view") {
        if (c.positional.size() != 1 && c.positional.size() != 2) {
            p.error = "view wants a panel configuration, or a module file and a gauge name";
        }
    } else if (c.command == "inspect") {
        if (c.positional.size() != 1) p.error = "inspect wants one module file";
    } else if (c.command == "bench" && !c.positional.empty()) {
        p.error = "bench takes no file names (use --gauges DIR)";
    }
    const bool takes_json = c.command == "inspect";
    const bool takes_areas = c.command == "render" || c.command == "play";
    if (p.error.empty() && c.json && !takes_json) p.error = "--json is for inspect only";
    if (p.error.empty() && c.areas && !takes_areas) p.error = "--areas is for render and play";
    if (p.error.empty() && c.window && c.command != "play" && c.command != "view") {
        p.error = "--window is for play and view";
    }
    if (p.error.empty() && c.window && c.command == "view" && c.positional.size() != 1) {
        p.error = "--window is for a panel configuration";
    }
    const bool takes_view_options = c.command == "view";
    if (p.error.empty() && !takes_view_options && (c.rate != 18.0 || !c.record_file.empty())) {
        p.error = "--rate and --record are for view";
    }
    return p;
}

std::string help_text(const std::string& command) {
    for (const CommandHelp& h : COMMAND_HELP) {
        if (command == h.command) return std::string("usage: ") + h.text + EXIT_CODES;
    }
    return std::string(USAGE) + EXIT_CODES;
}

}  // namespace host
