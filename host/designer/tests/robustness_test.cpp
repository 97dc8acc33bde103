// Random and mutated input must never crash a parser (the sanitizers watch) and
// must give either a result or an error that names a line of the input.
#include "panel_config.h"
#include "script.h"
#include "trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "error.h"

namespace designer {
namespace {

// Well-formed starting point for the mutations. It has to parse on its own, which
// TheSeedsThemselvesParse checks.
constexpr std::string_view panel_seed =
    "[Window Titles]\nwindow00=Main\n[Window00]\nsize_mm=640,480\n"
    "gauge00=modepanel!ZEL10 Autopilot Panel, 0, 0, 175 // c\ngauge01=talvik!talvik,0,100;x\n";
constexpr std::string_view script_seed =
    "panel p.cfg\ngauge climb!ZEL CLIMB at 0,0 size 10,10\nset 65 = 0x100\nfail 20 on\ncycles 1\n"
    "click 60,27 in \"ZEL10 Autopilot Panel\"\nexpect text talvik#6 = \" AP\\\"\" # c\n"
    "expect needle a#1 = 1 within 2\nexpect events 0x10106, 0x1\nexpect cursor 1,2 in window 1 = "
    "none\n"
    "snapshot \"o.png\" window 1 areas\n";
constexpr std::string_view trace_seed = "time,65,364\n0,1,2\n0.5,nan,0x10\n1,-1e3,4\n";

template <class Parse>
void check_outcome(Parse&& parse, std::string_view input) {
    // Returning and throwing host::Error are both fine. An exception of another type is not caught
    // here, so gtest reports it as a failure of the test.
    try {
        parse();
    } catch (const host::Error& error) {
        // The upper bound for the line number: one more than the newlines is the last line, and
        // one more is left as slack. For "a\nb" there is 1 newline and so the bound is 3.
        const auto lines = static_cast<uint32_t>(std::count(input.begin(), input.end(), '\n')) + 2;
        EXPECT_EQ(error.file, "f");
        EXPECT_GE(error.line, 1u);
        EXPECT_LE(error.line, lines);
        EXPECT_EQ(error.exit_code, host::EXIT_USAGE);
        EXPECT_FALSE(error.message.empty());
    }
}

// Each input goes to all three parsers, so each one also meets text written for the other two
// formats.
void parse_all(const std::string& input) {
    check_outcome([&] { parse_panel_config(input, "f"); }, input);
    check_outcome([&] { parse_script(input, "f"); }, input);
    check_outcome([&] { parse_trace(input, "f"); }, input);
}

// Bytes the grammars care about, so that mutations reach deep into each parser.
constexpr std::string_view interesting = "[]=,!#\";/\\\n\r\t 0x1-.9e";

// Applies 1 to 8 random edits to a copy of the seed: overwrite, insert or erase. The loop stops
// when the text is empty, as `% text.size()` would then divide by zero.
std::string mutated(std::string_view seed, std::mt19937& random) {
    std::string text(seed);
    int edits = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < edits && !text.empty(); ++i) {
        size_t at = random() % text.size();
        char c = random() % 2 ? interesting[random() % interesting.size()]
                              : static_cast<char>(random() % 256);
        switch (random() % 3) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(text.begin() + static_cast<long>(at), c);
                break;
            default:
                // Removes 1 to 4 bytes. `at` is inside the text, so erase does not throw, and it
                // stops at the end by itself when fewer bytes are left.
                text.erase(at, 1 + random() % 4);
                break;
        }
    }
    return text;
}

TEST(Robustness, RandomBytesNeverCrashTheParsers) {
    // A fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(20260101);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 199, so the empty input occurs too.
        std::string input(random() % 200, '\0');
        for (char& c : input) c = static_cast<char>(random() % 256);
        parse_all(input);
    }
}

TEST(Robustness, MutatedGoodFilesNeverCrashTheParsers) {
    for (std::string_view seed : {panel_seed, script_seed, trace_seed}) {
        check_outcome([&] { parse_panel_config(seed, "f"); }, seed);
        // Seeding by the text's length keeps the series repeatable.
        std::mt19937 random(static_cast<unsigned>(seed.size()));
        for (int round = 0; round < 3000; ++round) parse_all(mutated(seed, random));
    }
}

// check_outcome also accepts an error, so a seed that stopped at its first line would go unnoticed
// there, and its mutations would test little beyond that line.
TEST(Robustness, TheSeedsThemselvesParse) {
    EXPECT_NO_THROW(parse_panel_config(panel_seed, "f"));
    EXPECT_NO_THROW(parse_script(script_seed, "f"));
    EXPECT_NO_THROW(parse_trace(trace_seed, "f"));
}

}  // namespace
}  // namespace designer
