// Where a user would be surprised, a warning names the file and line: clicks
// and hovers that reach no gauge or not the gauge they name, clicks beside a
// gauge's click areas, checks before the first cycle or of a gauge placed since
// the last, a section that looks like a misspelt [WindowNN], a window key that
// looks like a misspelt gaugeNN, a simulator model file that is missing or
// holds nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "command_line.h"
#include "command_support.h"
#include "commands.h"
#include "error.h"
#include "fixture_gauges.h"
#include "panel_config.h"
#include "script.h"
#include "script_runner.h"
#include "session.h"
#include "session_fixture.h"
#include "simulator_model.h"

namespace {

// Each script runs in a session of its own, and the session's whole warning list is compared with
// the row's, so an extra, missing or reordered warning fails as well as a wrong text.
TEST(Warnings, ScriptsSayWhatDidNothing) {
    fixture::Platform platform;
    const struct {
        const char* script;
        std::vector<std::string> warnings;
    } cases[] = {
        {"gauge dial!Dial at 0,0\nexpect needle Dial#1 = 0\ncycles 1\nexpect needle Dial#1 = 0\n",
         {"t.script:2: warning: checked before the first cycles: the gauges show what install gave "
          "them, no "
          "update has run yet"}},
        {"gauge dial!Dial at 0,0\ncycles 1\ngauge shared!Shared at 100,0\nexpect needle Dial#1 = "
         "0\n"
         "expect needle Shared#1 = 0 within 1e6\ncycles 1\nexpect needle Shared#1 = 0 within 1e6\n",
         {"t.script:5: warning: checked before a cycles since \"Shared\" was placed: it shows what "
          "install gave it, "
          "no update has run yet"}},
        {"gauge dial!Dial at 0,0\ncycles 1\nclick 100,5\n",
         {"t.script:3: warning: click at 100,5 hits no gauge"}},
        {"gauge dial!Dial at 0,0\ncycles 1\nhover 5,100\n",
         {"t.script:3: warning: hover at 5,100 hits no gauge"}},
        {"gauge dial!Dial at 0,0\ncycles 1\nclick 45,5 in Dial\n",
         {"t.script:3: warning: click at 45,5 in \"Dial\" lies outside the gauge (its bitmap is 40 "
          "x 40)"}},
        {"gauge dial!Dial at 0,0\ngauge shared!Shared at 0,0\ncycles 1\nclick 5,5 in Dial\n",
         {"t.script:4: warning: click at 5,5 in \"Dial\" reaches \"Shared\", which covers it "
          "there"}},
        {"gauge dial!Dial at 0,0\ncycles 1\nclick 25,5 in Dial\nclick 5,30\n",
         {"t.script:3: warning: click at 25,5 in \"Dial\" reaches \"Dial\" where it has no click "
          "area",
          "t.script:4: warning: click at 5,30 reaches \"Dial\" where it has no click area"}},
        {"gauge dial!Dial at 0,0\ncycles 1\nclick 5,5 in Dial\nclick 5,5\nhover 25,5\n", {}},
    };
    // The last row guards against false alarms: 5,5 lies in a click area of Dial, with or without
    // the name, and a hover at 25,5 is quiet although a click there would warn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        fixture::reset();
        host::Session session(platform);
        // A failed expectation or a script that does not parse throws. Caught here, it fails this
        // row with the full message, and the remaining rows still run.
        try {
            host::run_script(session, designer::parse_script(c.script, "t.script"), "t.script", ".",
                             {});
        } catch (const host::Error& e) {
            ADD_FAILURE() << host::format_error(e);
        }
        EXPECT_EQ(session.warnings(), c.warnings);
    }
}

// Looking like a window takes more than a similar word: "Windy" and "Windows" have no number and
// "Vcockpit01" has one but another word, and none of them warns.
TEST(Warnings, SectionsThatLookLikeAMisspeltWindow) {
    const struct {
        const char* name;
        bool warned;
        // clang-format off
    } cases[] = {
        {"Windw01", true},    {"Window 01", true},  {"window_02", true}, {"Windows03", true},
        {"Wndow1", true},     {"window1a", true},   {"Window00", false}, {"Windy", false},
        {"Windows", false},   {"Vcockpit01", false}, {"Default View", false}, {"fltsim", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            std::string("[") + c.name + "]\ngauge00=dial!Dial, 0, 0\n[Window09]\n";
        const auto warnings = designer::parse_panel_config(text, "panel.cfg").warnings;
        if (!c.warned) {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        // Stops the test before warnings[0] is read from an empty list; the names after this one
        // are then not tried.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].line, 1);
        EXPECT_EQ(warnings[0].message, std::string("section [") + c.name +
                                           "] is not a window (a window is [WindowNN], such as "
                                           "[Window00]); its gauge lines are not read");
    }
}

// Without a model an event changes nothing, so a click on a working button
// seems to do nothing: the run says so, once, before anything else.
TEST(Warnings, AModelFileThatIsMissingOrHoldsNothing) {
    const std::filesystem::path folder = fresh_test_folder("model-warnings");
    // Returns the path with forward slashes, the form in which it is given as the model file and
    // expected at the start of the warning. The stream is a temporary, so the file is written and
    // closed before the path is used.
    const auto write = [&](const char* name, const char* text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).generic_string();
    };
    const std::string empty = write("empty.txt", "");
    // A file with only comments and blank lines counts as empty, just like one of no bytes.
    const std::string comments = write("comments.txt", "# nothing yet\n\n");
    const std::string one_event = write("one-event.txt", "event 0x10106 toggle 106\n");
    const std::string beside = (folder / "beside").generic_string();
    std::filesystem::create_directories(beside);
    // There is no file to name here, so the line starts with the program's name instead.
    const std::string none_line =
        "panelhost: warning: no simulator model file (--model FILE, or simulator-model.txt beside "
        "panelhost.exe): "
        "events change no variable";
    const struct {
        std::string model_file;  // --model; "" looks beside the program
        bool model_beside;       // simulator-model.txt beside the program holds one event
        std::string printed;     // "" prints nothing
    } cases[] = {
        {"", false, none_line},
        {empty, false,
         empty + ": warning: the simulator model file is empty: events change no variable"},
        {comments, false,
         comments + ": warning: the simulator model file is empty: events change no variable"},
        {one_event, false, ""},
        {"", true, ""},
    };
    fixture::Platform platform;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model_file + (c.model_beside ? " beside" : ""));
        // Every row starts without the file, whatever an earlier row copied. Removing a file that
        // is not there is no error, while copying onto an existing one would be.
        std::filesystem::remove(folder / "beside" / "simulator-model.txt");
        if (c.model_beside)
            std::filesystem::copy_file(one_event, folder / "beside" / "simulator-model.txt");
        host::CommandLine line;
        line.model_file = c.model_file;
        const host::CommandHost program{.program_dir = beside};
        host::Session session(platform);
        host::prepare_model(session, line, program);
        // Capture starts after prepare_model, so the warning has to be kept in the session until
        // print_warnings writes it; printed any earlier it would be missed here.
        testing::internal::CaptureStderr();
        host::print_warnings(session);
        const std::string printed = testing::internal::GetCapturedStderr();
        // The exact comparison also proves that the line is printed once and that a quiet row
        // prints not even a newline.
        EXPECT_EQ(printed, c.printed.empty() ? "" : c.printed + "\n");
    }
}

// --set and --fail that no placed gauge takes, with the ones it could have meant.
TEST(Warnings, OptionsNoPlacedGaugeTakes) {
    fixture::Platform platform;
    const struct {
        std::vector<std::string> options;
        // The order of the suggestions is part of the text and is not numeric distance, by which
        // 12 would come before 10 as the nearer to 2000.
        std::vector<std::string> warnings;
    } cases[] = {
        {{"--set", "10=1", "--set", "7=1", "--fail", "5", "--fail", "6"}, {}},
        {{"--set", "2000=1"},
         {"--set 2000=1: no placed gauge reads variable 2000 and the model file does not know it; "
          "the nearest known: 200, 10 and 12"}},
        {{"--fail", "50"},
         {"--fail 50: no placed gauge lists failure 50; they list 5 (dial power) and 6"}},
    };
    for (const auto& c : cases) {
        // A complete render command, so the options pass through the real parser. It is only
        // parsed, and x.png is never written.
        std::vector<std::string> args = {"render", "dial.gau", "Dial", "--out", "x.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const host::CommandLine line = host::parse_command_line(args);
        host::Session session(platform);
        // Variable 7 is known through this description alone, which keeps --set 7=1 quiet in the
        // first row. Failure 5 has a label and 6 has none, hence "5 (dial power) and 6".
        host::parse_model(
            "describe 7 raw \"seven\"\ndescribe 200 raw \"two hundred\"\n"
            "failure 5 \"dial power\"\n",
            "m.txt", session.model());
        for (const auto& [id, value] : line.variables) session.set_variable(id, value);
        session.place_gauge(session.load_module("dial.gau"), "Dial");
        // The gauge's update routine looks up variables itself, so a cycle runs before the options
        // are judged.
        session.run_cycles(1);
        host::warn_unused_options(session, line);
        EXPECT_EQ(session.warnings(), c.warnings) << args.back();
    }
}

TEST(Warnings, WindowKeysThatLookLikeAMisspeltGaugeLine) {
    const struct {
        const char* key;
        bool warned;  // else the key places its gauge (gaugeNN) or is another setting
        // Separate from warned because a key has three outcomes: gauge07 places its gauge, guage01
        // warns and places nothing, and visible does neither.
        bool placed;
        // clang-format off
    } cases[] = {
        {"guage01", true, false},    {"gauge 01", true, false}, {"gauge_02", true, false},
        {"Gague3", true, false},     {"gauge1a", true, false},  {"gage04", true, false},
        {"gauge07", false, true},    {"position", false, false}, {"visible", false, false},
        {"window_pos", false, false}, {"ident", false, false},   {"zorder", false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string text =
            std::string("[Window00]\nposition=7\n") + c.key + "=dial!Dial, 0, 0\n";
        const designer::PanelConfig config = designer::parse_panel_config(text, "panel.cfg");
        ASSERT_EQ(config.windows.size(), 1u);
        // Checked for the warned keys too: a misspelt key is reported, not quietly accepted as a
        // gauge line.
        EXPECT_EQ(config.windows[0].gauges.size(), c.placed ? 1u : 0u);
        if (!c.warned) {
            EXPECT_TRUE(config.warnings.empty());
            continue;
        }
        ASSERT_EQ(config.warnings.size(), 1u);
        EXPECT_EQ(config.warnings[0].line, 3);
        EXPECT_EQ(config.warnings[0].message, std::string("key ") + c.key +
                                                  " is not a gauge line (a gauge line is gaugeNN=, "
                                                  "such as gauge00=); its gauge is not placed");
    }
}

}  // namespace
