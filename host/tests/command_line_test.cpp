/*
 * Parses argument lists as a shell would hand them over and checks both outcomes: the fields of
 * the parsed line, and the exact text a wrong line is refused with. Accepted lines are compared
 * field by field, while refusals go through one helper that turns the thrown error into text, so a
 * table can hold good and bad lines side by side. No command is run here; the file names in the
 * arguments are just strings to these checks.
 */
#include <gtest/gtest.h>

#include "command_line.h"
#include "error.h"

namespace {

using host::parse_command_line;

// The one line a wrong command line is refused with; "" when it is taken.
std::string mistake(const std::vector<std::string>& args) {
    // Just host::Error is caught. An exception of another type escapes to the test framework and
    // fails the test, so a parser that lets one through isn't taken for a refusal.
    try {
        parse_command_line(args);
    } catch (const host::Error& e) {
        // These two hold for each refusal: the usage exit code, and no file, as the fault is in
        // the arguments. They don't stop the helper, so the text is still returned and compared.
        EXPECT_EQ(e.exit_code, host::EXIT_USAGE);
        EXPECT_EQ(e.file, "");
        return host::format_error(e);
    }
    return "";
}

TEST(CommandLine, RenderWithEveryOption) {
    // "ZEL CLIMB" is one argument with a blank in it, as a quoted shell word arrives; the parser
    // must not split it.
    const auto p =
        parse_command_line({"render", "climb.gau", "ZEL CLIMB", "--set", "364=1", "--set",
                            "65=-256.5", "--fail", "20", "--cycles", "3", "--font-dir", "/f",
                            "--model", "m.txt", "--scale", "2", "--out", "x.png"});
    // The command word itself is not among the positional arguments, and neither are the options'
    // values.
    EXPECT_EQ(p.positional, (std::vector<std::string>{"climb.gau", "ZEL CLIMB"}));
    // Asserted rather than expected, because the next lines index the second entry and would read
    // past the end of a shorter list. The two --set options must both be kept, in the order given.
    ASSERT_EQ(p.variables.size(), 2u);
    EXPECT_EQ(p.variables[1].first, 65u);
    // Comparing doubles exactly is sound here: -256.5 has an exact binary form.
    EXPECT_EQ(p.variables[1].second, -256.5);
    EXPECT_EQ(p.failures, (std::vector<uint32_t>{20}));
    EXPECT_EQ(p.cycles, 3);
    EXPECT_EQ(p.scale, 2.0);
    EXPECT_EQ(p.out_file, "x.png");
    EXPECT_EQ(p.model_file, "m.txt");
    EXPECT_EQ(p.font_dirs, (std::vector<std::string>{"/f"}));
    EXPECT_FALSE(p.rate_limit.has_value());  // each command has its own default
    const struct {
        const char* value;
        bool on;
    } limits[] = {{"on", true}, {"off", false}};
    // Both words are tried, so a parser that stored a fixed value for the option would fail one of
    // them. The field is an optional, and comparing it with a bool also fails when it was left
    // empty.
    for (const auto& l : limits) {
        EXPECT_EQ(parse_command_line(
                      {"play", "p.cfg", "t.csv", "--out-dir", "d", "--rate-limit", l.value})
                      .rate_limit,
                  l.on);
    }
}

// The same numbers as in scripts and every file: decimal or 0x hex, a leading
// zero never octal.
TEST(CommandLine, NumbersAreDecimalOrHexNeverOctal) {
    // Each row is one --set argument with the id and value it must give. "010" would be 8 and
    // "0106" would be 70 if read as octal, and "08" is no octal number at all. The "0X1f=0x10" row
    // shows that hex is taken on both sides of the sign, with either case of the x.
    const struct {
        const char* set;
        uint32_t id;
        double value;
    } cases[] = {
        {"010=1", 10, 1},          {"0x10=2", 16, 2},  {"0X1f=0x10", 31, 16}, {"0106=08", 106, 8},
        {"65=-256.5", 65, -256.5}, {"7=1e3", 7, 1000}, {"7=.5", 7, 0.5},
    };
    for (const auto& c : cases) {
        const auto line =
            parse_command_line({"render", "a.gau", "G", "--set", c.set, "--out", "o"});
        // Stops the test before the lines below index an empty list; the argument is printed to
        // tell which row failed.
        ASSERT_EQ(line.variables.size(), 1u) << c.set;
        EXPECT_EQ(line.variables[0].first, c.id) << c.set;
        EXPECT_EQ(line.variables[0].second, c.value) << c.set;
    }
    // The other numeric options are checked on their own, so that one of them reading "010" as 8
    // doesn't go unnoticed.
    EXPECT_EQ(parse_command_line({"render", "a.gau", "G", "--fail", "010", "--out", "o"}).failures,
              (std::vector<uint32_t>{10}));
    EXPECT_EQ(parse_command_line({"render", "a.gau", "G", "--cycles", "010", "--out", "o"}).cycles,
              10);
    EXPECT_EQ(
        parse_command_line({"play", "p.cfg", "t.csv", "--window", "010", "--out-dir", "d"}).window,
        10u);
}

// The same command takes a panel file, or a module and a gauge name. The first line sets its
// options to values of their own; the second gives none, to show a default.
TEST(CommandLine, ViewOfAPanelOrOneGauge) {
    const auto panel =
        parse_command_line({"view", "panel.cfg", "--gauges", "g", "--window", "2", "--scale", "1.5",
                            "--rate", "30", "--record", "r.script", "--model", "m.txt"});
    EXPECT_EQ(panel.positional, (std::vector<std::string>{"panel.cfg"}));
    EXPECT_EQ(panel.window, 2u);
    EXPECT_EQ(panel.scale, 1.5);
    EXPECT_EQ(panel.rate, 30.0);
    EXPECT_EQ(panel.record_file, "r.script");
    // Without --rate the parser itself fills in the rate, unlike the rate limit, which it leaves
    // unset.
    const auto gauge = parse_command_line({"view", "climb.gau", "ZEL CLIMB"});
    EXPECT_EQ(gauge.rate, 18.0);  // the simulator's own rate
    EXPECT_EQ(gauge.positional.size(), 2u);
}

// Builds the expected refusal by joining adjacent string literals, so the argument must itself be
// a literal and not a variable. The message quotes the value whole, with its "udp:" or "tcp:"
// part.
#define FEED_WANTS(spec) \
    "--feed wants udp:PORT or udp:ADDR:PORT (IPv4, port 1-65535), got \"" spec "\""

TEST(CommandLine, TheFeedListensOnLoopbackUnlessToldWhereAndWhom) {
    const auto local = parse_command_line({"run", "s.script", "--feed", "udp:49200"});
    EXPECT_EQ(local.feed, (host::feed::FeedAddress{.ip = 0x7F000001, .port = 49200}));
    EXPECT_EQ(local.feed_from, std::nullopt);
    const auto wide = parse_command_line(
        {"view", "p.cfg", "--feed", "udp:0.0.0.0:65535", "--feed-from", "10.0.0.255"});
    EXPECT_EQ(wide.feed, (host::feed::FeedAddress{.ip = 0, .port = 65535}));
    EXPECT_EQ(wide.feed_from, 0x0A0000FFu);
    // Read as octal, 010 would be 8 and the result 0x08010203. The sender is named because this
    // address is not a loopback one, and the line would otherwise be refused.
    EXPECT_EQ(
        parse_command_line({"run", "s", "--feed", "udp:010.1.2.3:1", "--feed-from", "9.9.9.9"})
            .feed->ip,
        0x0A010203u);  // a leading zero is a zero, never octal
}

// The texts are compared whole, so a change of wording in the parser, or of the list of commands,
// has to be made here too. Where a line could be refused for more than one reason, its row also
// fixes which one is reported.
TEST(CommandLine, MistakesAreOneLineEach) {
    const struct {
        // Most rows differ from a valid line in one point, which keeps the expected reason clear.
        // Several stand just past an edge: 4294967296 is 2 to the power 32, one more than a 32-bit
        // id can hold, and "0x" is a hex prefix with no digits after it.
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "no command given (render, run, play, view, serve, inspect, bench or fonts)"},
        {{"draw"},
         "unknown command \"draw\" (render, run, play, view, serve, inspect, bench or fonts)"},
        {{"render", "a.gau", "G"}, "render wants --out FILE.png"},
        // One file: a panel configuration, unless its content says module (when render runs).
        {{"render", "a.gau", "--out", "o"}, ""},
        {{"render", "a.gau", "G", "H", "--out", "o"},
         "render wants a module file and a gauge name, or a panel configuration"},
        {{"render", "p.cfg", "--scale", "2", "--out", "o"},
         "--scale is for a module file and a gauge name"},
        {{"render", "a.gau", "G", "--gauges", "g", "--out", "o"},
         "--gauges is for a panel configuration"},
        {{"render", "p.cfg"}, "render wants --out FILE.png"},
        {{"render", "a.gau", "G", "--out"}, "--out needs a value"},
        {{"render", "a.gau", "G", "--set", "65", "--out", "o"}, "--set wants ID=VALUE, got \"65\""},
        {{"render", "a.gau", "G", "--set", "x=1", "--out", "o"},
         "--set wants ID=VALUE, got \"x=1\""},
        {{"render", "a.gau", "G", "--fail", "0", "--out", "o"},
         "--fail wants a failure key above 0, got \"0\""},
        {{"render", "a.gau", "G", "--cycles", "-1", "--out", "o"},
         "--cycles wants a whole number from 0 to 100000000, got \"-1\""},
        {{"render", "a.gau", "G", "--loud", "--out", "o"}, "unknown option --loud"},
        {{"bench", "a.cfg", "b.cfg"},
         "bench takes at most one panel configuration (the modules come from --gauges DIR)"},
        {{"view"}, "view wants a panel configuration, or a module file and a gauge name"},
        {{"view", "a", "b", "c"},
         "view wants a panel configuration, or a module file and a gauge name"},
        {{"view", "p.cfg", "--rate", "0"},
         "--rate wants a number of cycles per second above 0, at most 1000, got \"0\""},
        {{"view", "p.cfg", "--rate", "5000"},
         "--rate wants a number of cycles per second above 0, at most 1000, got \"5000\""},
        {{"view", "a.gau", "G", "--window", "1"}, "--window is for a panel configuration"},
        {{"run", "s.script", "--record", "r.script"}, "--record is for view only"},
        {{"run", "s.script", "--rate", "18"}, "--rate is for view and serve"},
        {{"inspect", "a.gau", "--areas"}, "--areas is for render and play"},
        {{"render", "a.gau", "G", "--json", "--out", "o"}, "--json is for inspect only"},
        {{"render", "a.gau", "G", "--out", "o", "--window", "1"},
         "--window is for a panel configuration"},
        {{"run", "s.script", "--window", "1"},
         "--window is for render, play, view, serve and bench"},
        {{"fonts", "--model", "m.txt"},
         "--model is for render, run, play, view, serve, inspect and bench"},
        {{"render", "a.gau", "G", "--set", "+5=1", "--out", "o"},
         "--set wants ID=VALUE, got \"+5=1\""},
        {{"render", "a.gau", "G", "--set", "5=", "--out", "o"}, "--set wants ID=VALUE, got \"5=\""},
        {{"render", "a.gau", "G", "--set", "0x=1", "--out", "o"},
         "--set wants ID=VALUE, got \"0x=1\""},
        {{"render", "a.gau", "G", "--set", "4294967296=1", "--out", "o"},
         "--set wants ID=VALUE, got \"4294967296=1\""},
        {{"render", "a.gau", "G", "--scale", "0x", "--out", "o"},
         "--scale wants a number above 0, got \"0x\""},
        {{"render", "a.gau", "G", "--out", "o"}, ""},
        {{"play", "p.cfg", "t.csv", "--out-dir", "d", "--rate-limit", "yes"},
         "--rate-limit wants on or off, got \"yes\""},
        {{"play", "p.cfg", "t.csv", "--out-dir", "d", "--rate-limit"},
         "--rate-limit needs a value"},
        {{"play", "p.cfg", "t.csv", "--out-dir", "d", "--feed", "udp:5000"},
         "--feed is for run, view and serve"},
        {{"run", "s.script", "--feed", "tcp:5000"}, FEED_WANTS("tcp:5000")},
        {{"run", "s.script", "--feed", "udp:"}, FEED_WANTS("udp:")},
        {{"run", "s.script", "--feed", "udp:0"}, FEED_WANTS("udp:0")},
        {{"run", "s.script", "--feed", "udp:65536"}, FEED_WANTS("udp:65536")},
        {{"run", "s.script", "--feed", "udp:1.2.3:5"}, FEED_WANTS("udp:1.2.3:5")},
        {{"run", "s.script", "--feed", "udp:256.0.0.1:5"}, FEED_WANTS("udp:256.0.0.1:5")},
        {{"run", "s.script", "--feed", "udp:localhost:5"}, FEED_WANTS("udp:localhost:5")},
        {{"run", "s.script", "--feed", "udp:1..2.3:5"}, FEED_WANTS("udp:1..2.3:5")},
        {{"run", "s.script", "--feed", "udp: 5"}, FEED_WANTS("udp: 5")},
        {{"view", "p.cfg", "--feed", "udp:5", "--feed-from", "1.2.3"},
         "--feed-from wants an IPv4 address, got \"1.2.3\""},
        // Listening beyond this machine names the one sender it hears.
        {{"view", "p.cfg", "--feed", "udp:0.0.0.0:5000"},
         "--feed 0.0.0.0 hears the network: name the sender with --feed-from ADDR"},
        {{"run", "s.script", "--feed", "udp:192.168.1.5:5000"},
         "--feed 192.168.1.5 hears the network: name the sender with --feed-from ADDR"},
        {{"view", "p.cfg", "--feed", "udp:0.0.0.0:5000", "--feed-from", "192.168.1.7"}, ""},
        {{"run", "s.script", "--feed", "udp:127.0.0.2:5000"}, ""},
    };
    // Expected rather than asserted, so one wrong message doesn't hide the rows after it.
    for (const auto& c : cases) EXPECT_EQ(mistake(c.args), c.error);
}

}  // namespace
