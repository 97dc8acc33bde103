#include <gtest/gtest.h>

#include "command_line.h"

namespace {

using host::parse_command_line;

TEST(CommandLine, RenderWithEveryOption) {
    const auto p = parse_command_line({"render", "climb.gau", "ZEL CLIMB", "--set", "364=1", "--set",
                                       "65=-256.5", "--fail", "20", "--cycles", "3", "--font-dir", "/f",
                                       "--model", "m.txt", "--scale", "2", "--out", "x.png"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.line.positional, (std::vector<std::string>{"climb.gau", "ZEL CLIMB"}));
    ASSERT_EQ(p.line.variables.size(), 2u);
    EXPECT_EQ(p.line.variables[1].first, 65u);
    EXPECT_EQ(p.line.variables[1].second, -256.5);
    EXPECT_EQ(p.line.failures, (std::vector<uint32_t>{20}));
    EXPECT_EQ(p.line.cycles, 3);
    EXPECT_EQ(p.line.scale, 2.0);
    EXPECT_EQ(p.line.out_file, "x.png");
    EXPECT_EQ(p.line.model_file, "m.txt");
    EXPECT_EQ(p.line.font_dirs, (std::vector<std::string>{"/f"}));
    EXPECT_EQ(parse_command_line({"render", "a.gau", "G", "--set", "0x10=2", "--out", "o"}).line.variables[0].first, 16u);
}

TEST(CommandLine, ViewOfAPanelOrOneGauge) {
    const auto panel = parse_command_line({"view", "panel.cfg", "--gauges", "g", "--window", "2", "--scale", "1.5",
                                           "--rate", "30", "--record", "r.script", "--model", "m.txt"});
    ASSERT_EQ(panel.error, "");
    EXPECT_EQ(panel.line.positional, (std::vector<std::string>{"panel.cfg"}));
    EXPECT_EQ(panel.line.window, 2u);
    EXPECT_EQ(panel.line.scale, 1.5);
    EXPECT_EQ(panel.line.rate, 30.0);
    EXPECT_EQ(panel.line.record_file, "r.script");
    const auto gauge = parse_command_line({"view", "climb.gau", "ZEL CLIMB"});
    ASSERT_EQ(gauge.error, "");
    EXPECT_EQ(gauge.line.rate, 18.0);  // the simulator's own rate
    EXPECT_EQ(gauge.line.positional.size(), 2u);
}

TEST(CommandLine, MistakesAreOneLineEach) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "no command given (render, run, play, view, inspect, bench or fonts)"},
        {{"draw"}, "unknown command 'draw' (render, run, play, view, inspect, bench or fonts)"},
        {{"render", "a.gau", "G"}, "render wants --out FILE.png"},
        {{"render", "a.gau", "--out", "o"}, "render wants a module file and a gauge name"},
        {{"render", "a.gau", "G", "--out"}, "--out needs a value"},
        {{"render", "a.gau", "G", "--set", "65", "--out", "o"}, "--set wants ID=VALUE, got '65'"},
        {{"render", "a.gau", "G", "--set", "x=1", "--out", "o"}, "--set wants ID=VALUE, got 'x=1'"},
        {{"render", "a.gau", "G", "--fail", "0", "--out", "o"}, "--fail wants a failure key above 0, got '0'"},
        {{"render", "a.gau", "G", "--cycles", "-1", "--out", "o"},
         "--cycles wants a whole number from 0 to 100000000, got '-1'"},
        {{"render", "a.gau", "G", "--loud", "--out", "o"}, "unknown option --loud"},
        {{"bench", "x.gau"}, "bench takes no file names (use --gauges DIR)"},
        {{"view"}, "view wants a panel configuration, or a module file and a gauge name"},
        {{"view", "a", "b", "c"}, "view wants a panel configuration, or a module file and a gauge name"},
        {{"view", "p.cfg", "--rate", "0"}, "--rate wants a number of cycles per second above 0, at most 1000, got '0'"},
        {{"view", "p.cfg", "--rate", "5000"},
         "--rate wants a number of cycles per second above 0, at most 1000, got '5000'"},
        {{"view", "a.gau", "G", "--window", "1"}, "--window is for a panel configuration"},
        {{"run", "s.script", "--record", "r.script"}, "--rate and --record are for view"},
        {{"render", "a.gau", "G", "--out", "o", "--window", "1"}, "--window is for play and view"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_command_line(c.args).error, c.error);
}

}  // namespace
