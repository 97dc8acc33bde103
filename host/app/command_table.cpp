// The commands of panelhost and their options. A command is one row of
// COMMANDS, an option one row of OPTIONS; the parser, the usage and --help are
// made from these two tables alone.

#include <cmath>

#include "command_line.h"
#include "commands.h"
#include "numbers.h"
#include "run_limits.h"
#include "text.h"
#include "text_format.h"
#include "web_routes.h"

namespace host {

namespace {

// ---- How each option's value is stored ---------------------------------

void store_set(CommandLine& c, const std::string& v) {
    // Splits at the first '='. Without one, eq is npos and substr(0, eq) is the whole text, so "5"
    // alone still yields an id here and the missing value has to cause the refusal.
    const size_t eq = v.find('=');
    const std::optional<uint32_t> id = parse_uint32(std::string_view(v).substr(0, eq));
    // The test for npos has to come before the substr: npos + 1 wraps to 0, and "5" would then be
    // read as both the id and the value. For "12=0.5" the part after the '=' is "0.5".
    const std::optional<double> d =
        eq == std::string::npos ? std::nullopt : parse_double(std::string_view(v).substr(eq + 1));
    // The next line dereferences both optionals unchecked, so this function, like the other store
    // functions here, relies on wrong_command_line not returning.
    if (!id || !d) wrong_command_line("--set wants ID=VALUE, got " + in_quotes(v));
    // Appends instead of replacing, because --set may be repeated; the pairs stay in the order of
    // the command line.
    c.variables.emplace_back(*id, *d);
}

// Repeats add up in c.failures, and the same key given twice is kept twice at this stage. Key 0
// parses as a number but is refused together with text that is no number.
void store_fail(CommandLine& c, const std::string& v) {
    const std::optional<uint32_t> key = parse_uint32(v);
    if (!key || *key == 0)
        wrong_command_line("--fail wants a failure key above 0, got " + in_quotes(v));
    c.failures.push_back(*key);
}

// 0 is accepted, since it asks for the picture before the first draw; the upper bound is
// MAX_CYCLES itself.
void store_cycles(CommandLine& c, const std::string& v) {
    const std::optional<uint32_t> n = parse_uint32(v);
    if (!n || *n > MAX_CYCLES)
        wrong_command_line("--cycles wants a whole number from 0 to " + std::to_string(MAX_CYCLES) +
                           ", got " + in_quotes(v));
    // The cast to int comes after the range check, so a number above MAX_CYCLES never reaches it.
    c.cycles = static_cast<int>(*n);
}

// Above 0, at most 1000.
double positive(const std::string& option, const std::string& v) {
    // Serves --scale and --seconds; the option's name is passed in only for the message.
    const std::optional<double> d = parse_double(v);
    // Written as !(*d > 0) and not *d <= 0 because each comparison with NaN is false: this form
    // refuses NaN, the other would let it through. 1000 itself is accepted.
    if (!d || !(*d > 0) || !std::isfinite(*d) || *d > 1000) {
        wrong_command_line(option + " wants a number above 0, got " + in_quotes(v));
    }
    return *d;
}

// The same option means different things by command: for render it multiplies the gauge's size,
// for view it is the window pixels per panel pixel at the start.
void store_scale(CommandLine& c, const std::string& v) { c.scale = positive("--scale", v); }
void store_seconds(CommandLine& c, const std::string& v) { c.seconds = positive("--seconds", v); }

// Has the range of positive(), above 0 up to and including 1000, but a message of its own that
// names the unit and the upper bound. A rate of 0.5 is valid: one cycle every two seconds.
void store_rate(CommandLine& c, const std::string& v) {
    const std::optional<double> d = parse_double(v);
    if (!d || !(*d > 0) || !std::isfinite(*d) || *d > 1000) {
        wrong_command_line(
            "--rate wants a number of cycles per second above 0, at most 1000, got " +
            in_quotes(v));
    }
    c.rate = *d;
}

// Needs no isfinite test: infinity is above 3600 and NaN fails the > 0 test, so both are refused.
// 3600 itself, one hour, is accepted.
void store_call_timeout(CommandLine& c, const std::string& v) {
    const std::optional<double> d = parse_double(v);
    if (!d || !(*d > 0) || *d > 3600)
        wrong_command_line("--call-timeout wants seconds above 0, at most 3600, got " +
                           in_quotes(v));
    c.call_timeout = *d;
}

// Only checks that the text is a number. Whether the panel has such a [WindowN] cannot be known
// here, as no panel file has been read yet.
void store_window(CommandLine& c, const std::string& v) {
    const std::optional<uint32_t> n = parse_uint32(v);
    if (!n) wrong_command_line("--window wants a window number, got " + in_quotes(v));
    c.window = *n;
}

// The match is exact, letter case included: "On" or "1" is refused. After the check, anything that
// is not "on" can only be "off", so one comparison gives the value.
void store_rate_limit(CommandLine& c, const std::string& v) {
    if (v != "on" && v != "off")
        wrong_command_line("--rate-limit wants on or off, got " + in_quotes(v));
    c.rate_limit = v == "on";
}

// Stores the parse result first and tests it afterwards: an empty c.feed after this call means the
// text did not parse. Whether the address also needs --feed-from is left to check_feed, which sees
// the whole command line.
void store_feed(CommandLine& c, const std::string& v) {
    c.feed = feed::parse_feed_spec(v);
    if (!c.feed) {
        wrong_command_line("--feed wants udp:PORT or udp:ADDR:PORT (IPv4, port 1-65535), got " +
                           in_quotes(v));
    }
}

// Takes a bare IPv4 address without a port, unlike --feed. It is accepted here whether or not
// --feed has been seen yet.
void store_feed_from(CommandLine& c, const std::string& v) {
    c.feed_from = feed::parse_ipv4(v);
    if (!c.feed_from) wrong_command_line("--feed-from wants an IPv4 address, got " + in_quotes(v));
}

// 0 is let through, as it asks for any free port.
void store_port(CommandLine& c, const std::string& v) {
    const std::optional<uint32_t> n = parse_uint32(v);
    if (!n || *n > 65535)
        wrong_command_line("--port wants a port number from 0 (any free one) to 65535, got " +
                           in_quotes(v));
    // The range check above keeps this cast exact; without it 70000 would silently become port
    // 4464 (70000 - 65536).
    c.port = static_cast<uint16_t>(*n);
}

// The rule for a usable key lives with the web routes, because the key travels in the address as
// ?key=KEY. The refusal does not repeat the value given, so the key is not printed, whereas the
// other refusals quote theirs.
void store_key(CommandLine& c, const std::string& v) {
    if (!serve::usable_key(v)) {
        wrong_command_line(
            "--key wants 8 to 128 letters, digits and - . _ ~ (what an address carries as it "
            "is)");
    }
    c.key = v;
}

// Appends, so several --font-dir folders are kept in the order given. The single-value options
// below assign instead, which fits their "repeats" column in OPTIONS being false.
void store_font_dir(CommandLine& c, const std::string& v) { c.font_dirs.push_back(v); }
// This and the following text options keep the value as typed; no file, folder or address is
// looked at while the command line is stored.
void store_model(CommandLine& c, const std::string& v) { c.model_file = v; }
void store_out(CommandLine& c, const std::string& v) { c.out_file = v; }
void store_gauges(CommandLine& c, const std::string& v) { c.gauges_dir = v; }
void store_out_dir(CommandLine& c, const std::string& v) { c.out_dir = v; }
void store_bind(CommandLine& c, const std::string& v) { c.bind_address = v; }
void store_record(CommandLine& c, const std::string& v) { c.record_file = v; }
// The three switches have an empty value column in OPTIONS and ignore the string; they still take
// it so that their signature fits the table's store column.
void store_refresh(CommandLine& c, const std::string&) { c.refresh_references = true; }
void store_areas(CommandLine& c, const std::string&) { c.areas = true; }
void store_json(CommandLine& c, const std::string&) { c.json = true; }

// ---- Options ------------------------------------------------------------

// clang-format off
constexpr Option OPTIONS[] = {
    // name                value          repeats  help                                                     store
    {"--set",              "ID=VALUE",    true,    "a simulator variable's value (decimal or 0x hex id)",   store_set},
    {"--fail",             "KEY",         true,    "switches a failure on",                                 store_fail},
    {"--cycles",           "N",           false,   "panel cycles before the picture (default 1; 0: before the first draw)",
                                                                                                            store_cycles},
    {"--scale",            "S",           false,   "draws the gauges S times their size",                   store_scale},
    {"--window",           "N",           false,   "[WindowN] of the panel (default: the first window)",    store_window},
    {"--gauges",           "DIR",         false,   "where MODULE.gau files are (default: gauges beside panelhost)",
                                                                                                            store_gauges},
    {"--out",              "FILE.png",    false,   "the picture written",                                   store_out},
    {"--out-dir",          "DIR",         false,   "where the pictures go",                                 store_out_dir},
    {"--areas",            "",            false,   "outlines the mouse rectangles, labelled with event, fn or help id",
                                                                                                            store_areas},
    {"--rate-limit",       "on|off",      false,   "needles follow their value at their rate_limit each cycle\n"
                                                   "(default off: the picture shows the value)",            store_rate_limit},
    {"--refresh-references", "",          false,   "expect snapshot writes the snapshot over its reference\n"
                                                   "instead of comparing (a warning names each)",           store_refresh},
    {"--rate",             "HZ",          false,   "panel cycles per second (default 18)",                  store_rate},
    {"--record",           "FILE.script", false,   "writes what is done as a scenario script when the window closes",
                                                                                                            store_record},
    {"--seconds",          "S",           false,   "time per figure (default 0.5)",                         store_seconds},
    {"--json",             "",            false,   "the same as JSON",                                      store_json},
    {"--model",            "FILE",        false,   "the simulator model (default: simulator-model.txt beside panelhost)",
                                                                                                            store_model},
    {"--font-dir",         "DIR",         true,    "looks for font files in DIR first",                     store_font_dir},
    {"--feed",             "udp:[ADDR:]PORT", false, "takes simulator variables from a live feed's UDP datagrams on\n"
                                                   "PORT of 127.0.0.1, or of ADDR (then with --feed-from)",  store_feed},
    {"--feed-from",        "ADDR",        false,   "takes the feed's datagrams from this sender only",      store_feed_from},
    {"--call-timeout",     "S",           false,   "how long one call into module code may take before it is\n"
                                                   "stopped as hung (default 5)",                           store_call_timeout},
    {"--port",             "P",           false,   "the port browsers connect to (default 8018; 0: any free one)",
                                                                                                            store_port},
    {"--bind",             "ADDR",        false,   "the address to listen on (default 127.0.0.1, this computer alone;\n"
                                                   "0.0.0.0: every network, which needs --key)",            store_bind},
    {"--key",              "KEY",         false,   "every request must carry ?key=KEY (8 to 128 of A-Z a-z 0-9 - . _ ~)",
                                                                                                            store_key},
};
// clang-format on

// ---- What each command takes --------------------------------------------

// Which form the positional arguments take; refuses those that fit none. A
// module is told from a panel configuration by its content, when the command
// runs, never by its name.
int check_render(const CommandLine& c) {
    // The number returned is an index into RENDER_FORMS: 1 is A_PANEL, 0 is A_GAUGE.
    // RENDER_OPTIONS uses the same numbers in .form, where --window and --gauges belong to 1 and
    // --scale to 0, so the three must change together.
    if (c.positional.size() == 1) return 1;
    if (c.positional.size() != 2) {
        wrong_command_line("render wants a module file and a gauge name, or a panel configuration");
    }
    return 0;
}

// A feed that listens beyond this machine hears anyone on the network: it
// names the one sender it takes.
void check_feed(const CommandLine& c) {
    if (c.feed && !feed::is_loopback(c.feed->ip) && !c.feed_from) {
        wrong_command_line("--feed " + feed::ipv4_text(c.feed->ip) +
                           " hears the network: name the sender with --feed-from ADDR");
    }
}

// RUN_FORMS has one row, so the form is 0 whenever the check passes. The feed is checked because
// run accepts --feed for the script's wait commands.
int check_run(const CommandLine& c) {
    if (c.positional.size() != 1) wrong_command_line("run wants one script file");
    check_feed(c);
    return 0;
}

// Both arguments belong to the single form in PLAY_FORMS, hence 0. There is no check_feed call, as
// PLAY_OPTIONS does not list --feed.
int check_play(const CommandLine& c) {
    if (c.positional.size() != 2)
        wrong_command_line("play wants a panel configuration and a trace file");
    return 0;
}

// Accepts one or two arguments and nothing else; view_command reads positional[0] without testing,
// and positional[1] whenever there is not exactly one, so it depends on this count.
int check_view(const CommandLine& c) {
    if (c.positional.size() != 1 && c.positional.size() != 2) {
        wrong_command_line("view wants a panel configuration, or a module file and a gauge name");
    }
    check_feed(c);
    // The numbers are the reverse of check_render's, because VIEW_FORMS lists the panel first: one
    // argument gives form 0, two give form 1.
    return c.positional.size() == 1 ? 0 : 1;
}

// A second panel configuration is refused, not ignored. Like run and view, serve takes --feed and
// therefore calls check_feed.
int check_serve(const CommandLine& c) {
    if (c.positional.size() != 1) wrong_command_line("serve wants a panel configuration");
    check_feed(c);
    return 0;
}

// One module per call; the result 0 is the only row of INSPECT_FORMS.
int check_inspect(const CommandLine& c) {
    if (c.positional.size() != 1) wrong_command_line("inspect wants one module file");
    return 0;
}

// The one check with only an upper limit: no argument is valid and means the built-in panel, as
// BENCH_FORMS shows with its brackets.
int check_bench(const CommandLine& c) {
    if (c.positional.size() > 1) {
        wrong_command_line(
            "bench takes at most one panel configuration (the modules come from --gauges DIR)");
    }
    return 0;
}

// Accepts any number of face names, none included, so there is nothing to refuse. The function
// exists because each row of COMMANDS has a check.
int check_fonts(const CommandLine&) { return 0; }

// The argument text and its wording in plain words, shared by render and view so that both
// describe a gauge or a panel alike.
constexpr CommandForm A_GAUGE = {"MODULE.gau \"Gauge Name\"", "a module file and a gauge name"};
constexpr CommandForm A_PANEL = {"PANEL.cfg", "a panel configuration"};

// The options every command that loads modules takes, at the end of its list.
#define MODULE_OPTIONS \
    {"--set"}, {"--fail"}, {"--model"}, {"--font-dir"}, { "--call-timeout" }

// The order is part of the meaning: check_render returns positions in this array, and swapping the
// rows would tie --window, --gauges and --scale to the wrong form.
constexpr CommandForm RENDER_FORMS[] = {A_GAUGE, A_PANEL};
// clang-format off
constexpr OptionUse RENDER_OPTIONS[] = {
    {.name = "--window", .help = "draws [WindowN] (default: the first window)", .form = 1},
    {.name = "--gauges", .form = 1},
    {.name = "--cycles"},
    {.name = "--scale", .help = "draws the gauge S times its size", .form = 0},
    {.name = "--areas"}, {.name = "--rate-limit"}, MODULE_OPTIONS, {.name = "--out", .required = true}};
constexpr std::string_view RENDER_HELP =
    "Places one gauge, or the gauges of a panel.cfg's window, runs N panel cycles and\n"
    "writes the picture.";

// RUN_OPTIONS needs no .form entries, because there is a single form.
constexpr CommandForm RUN_FORMS[] = {{"SCRIPT", "a script"}};
constexpr OptionUse RUN_OPTIONS[] = {
    {.name = "--gauges"},
    {.name = "--out-dir", .help = "where relative snapshot paths go (default: the script's folder)"},
    {.name = "--rate-limit"}, {.name = "--refresh-references"},
    {.name = "--feed", .help = "the script's wait commands take the feed's datagrams"}, {.name = "--feed-from"},
    MODULE_OPTIONS};
constexpr std::string_view RUN_HELP =
    "Runs a scenario script: places gauges, drives them, clicks them, checks them.\n"
    "The first failed expectation stops the run (exit code 1).";

// One form whose text names two arguments, which is why check_play asks for two positionals yet
// returns 0.
constexpr CommandForm PLAY_FORMS[] = {{"PANEL.cfg TRACE.csv", "a panel configuration and a trace"}};
constexpr OptionUse PLAY_OPTIONS[] = {
    {.name = "--out-dir", .required = true, .help = "where the frames go"}, {.name = "--gauges"},
    {.name = "--window", .help = "the frames show [WindowN] (default: the first window)"},
    {.name = "--areas", .help = "outlines the mouse rectangles in every frame"},
    {.name = "--rate-limit", .help = "needles follow their rate_limit (default on)"}, MODULE_OPTIONS};
// The 18 cycles a second are fixed in this text because play does not take --rate; a row lasting 2
// seconds comes to 36 cycles.
constexpr std::string_view PLAY_HELP =
    "Plays a flight trace on a panel: each row sets its variables, runs its @ lines,\n"
    "as many panel cycles as its time takes at 18 a second, and writes\n"
    "DIR/frame-0001.png, frame-0002.png, ... (one frame a row)";

// Panel first, the opposite of RENDER_FORMS. The .form = 0 on --gauges and --window in
// VIEW_OPTIONS therefore means the panel, while in RENDER_OPTIONS 0 means the gauge.
constexpr CommandForm VIEW_FORMS[] = {A_PANEL, A_GAUGE};
constexpr OptionUse VIEW_OPTIONS[] = {
    {.name = "--gauges", .form = 0},
    {.name = "--window", .help = "shows [WindowN] (default: the first window)", .form = 0},
    {.name = "--scale", .help = "window pixels per panel pixel at the start (+ and - change it)"},
    {.name = "--rate"}, {.name = "--record"},
    {.name = "--feed", .help = "each cycle takes the newest values of a live feed's datagrams"},
    {.name = "--feed-from"}, MODULE_OPTIONS};
constexpr std::string_view VIEW_HELP =
    "Opens a window with the panel (or the one gauge) running live: click and hover it,\n"
    "set variables and failures in the side pane; the window takes a rebuilt module\n"
    "as soon as its file changes. F1 in the window lists the keys.";

// Only a panel can be served, so unlike view there is no gauge form and no option is bound to a
// form.
constexpr CommandForm SERVE_FORMS[] = {A_PANEL};
constexpr OptionUse SERVE_OPTIONS[] = {
    {.name = "--gauges"},
    {.name = "--window", .help = "the page's window when its address names none (?window=N)"},
    {.name = "--port"}, {.name = "--bind"}, {.name = "--key"}, {.name = "--rate"},
    {.name = "--seconds", .help = "stops after S seconds (default: runs until Ctrl+C)"},
    {.name = "--feed", .help = "each cycle takes the newest values of a live feed's datagrams"},
    {.name = "--feed-from"}, MODULE_OPTIONS};
constexpr std::string_view SERVE_HELP =
    "Runs the panel live, as view does, for web browsers: a browser opens the address\n"
    "printed and shows the panel, clicks it and hovers it; ?window=N shows another\n"
    "window. Only this computer may connect unless --bind says otherwise, and then\n"
    "only with the --key.";

constexpr CommandForm INSPECT_FORMS[] = {{"MODULE.gau", "a module file"}};
constexpr OptionUse INSPECT_OPTIONS[] = {{.name = "--json"}, MODULE_OPTIONS};
constexpr std::string_view INSPECT_HELP =
    "Prints the module's Linkage, each gauge's header, element tree and mouse list,\n"
    "then, after one panel cycle of each gauge alone: every element with the name a\n"
    "script gives it (talvik#6) and what it shows, the variables it reads with their\n"
    "names and units from the model file, its click areas, events and help ids.";

// The square brackets mark the argument as optional and have to agree with check_bench, which lets
// zero arguments pass.
constexpr CommandForm BENCH_FORMS[] = {{"[PANEL.cfg]", "the built-in panel or a panel configuration"}};
constexpr OptionUse BENCH_OPTIONS[] = {
    {.name = "--gauges", .help = "every .gau in DIR is timed (default: gauges beside panelhost)"},
    {.name = "--window", .help = "the panel.cfg's [WindowN] (default: the first window)"},
    {.name = "--scale", .help = "the whole panel's gauges drawn S times their size"}, {.name = "--seconds"},
    MODULE_OPTIONS};
constexpr std::string_view BENCH_HELP =
    "How fast the host draws, each figure against a memcpy of the same bytes in this\n"
    "process: every gauge in DIR alone, then all together at --scale S (or the\n"
    "panel.cfg's window), the composition at scales 1, 2 and 4, and play's frames a\n"
    "second.";

// The dots stand for any number of names, matching check_fonts. FONTS_OPTIONS leaves out
// MODULE_OPTIONS, so --set or --model are not among this command's options.
constexpr CommandForm FONTS_FORMS[] = {{"[FONT NAME]...", "face names"}};
constexpr OptionUse FONTS_OPTIONS[] = {{.name = "--font-dir"}};
constexpr std::string_view FONTS_HELP = "Prints the font file each face name resolves to.";

#undef MODULE_OPTIONS

// ---- Commands -----------------------------------------------------------

constexpr Command COMMANDS[] = {
    // name      forms          options          help          check          run
    {"render",   RENDER_FORMS,  RENDER_OPTIONS,  RENDER_HELP,  check_render,  render_command},
    {"run",      RUN_FORMS,     RUN_OPTIONS,     RUN_HELP,     check_run,     run_command},
    {"play",     PLAY_FORMS,    PLAY_OPTIONS,    PLAY_HELP,    check_play,    play_command},
    {"view",     VIEW_FORMS,    VIEW_OPTIONS,    VIEW_HELP,    check_view,    view_command},
    {"serve",    SERVE_FORMS,   SERVE_OPTIONS,   SERVE_HELP,   check_serve,   serve_command},
    {"inspect",  INSPECT_FORMS, INSPECT_OPTIONS, INSPECT_HELP, check_inspect, inspect_command},
    {"bench",    BENCH_FORMS,   BENCH_OPTIONS,   BENCH_HELP,   check_bench,   bench_command},
    {"fonts",    FONTS_FORMS,   FONTS_OPTIONS,   FONTS_HELP,   check_fonts,   fonts_command},
};
// clang-format on

}  // namespace

// The tables are private to this file and reached only through these two functions. The spans
// point into constexpr arrays that last as long as the program, so callers may keep them. A new
// command or option row shows up here without further change.
std::span<const Command> commands() { return COMMANDS; }
std::span<const Option> options() { return OPTIONS; }

}  // namespace host
