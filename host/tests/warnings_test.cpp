// Where a user would be surprised, a warning names the file and line: clicks
// and hovers that reach no gauge or not the gauge they name, checks before the
// first cycle, a section that looks like a misspelt [WindowNN].

#include <gtest/gtest.h>

#include "error.h"
#include "fixture_gauges.h"
#include "panel_config.h"
#include "script.h"
#include "script_runner.h"
#include "session.h"

namespace {

TEST(Warnings, ScriptsSayWhatDidNothing) {
    fixture::Platform platform;
    const struct {
        const char* script;
        std::vector<std::string> warnings;
    } cases[] = {
        {"gauge dial!Dial at 0,0\nexpect needle Dial#1 = 0\ncycles 1\nexpect needle Dial#1 = 0\n",
         {"t.script:2: warning: checked before the first cycles: the gauges show what install gave them, no "
          "update has run yet"}},
        {"gauge dial!Dial at 0,0\ncycles 1\nclick 100,5\n", {"t.script:3: warning: click at 100,5 hits no gauge"}},
        {"gauge dial!Dial at 0,0\ncycles 1\nhover 5,100\n", {"t.script:3: warning: hover at 5,100 hits no gauge"}},
        {"gauge dial!Dial at 0,0\ncycles 1\nclick 45,5 in Dial\n",
         {"t.script:3: warning: click at 45,5 in \"Dial\" lies outside the gauge (its bitmap is 40 x 40)"}},
        {"gauge dial!Dial at 0,0\ngauge shared!Shared at 0,0\ncycles 1\nclick 5,5 in Dial\n",
         {"t.script:4: warning: click at 5,5 in \"Dial\" reaches \"Shared\", which covers it there"}},
        {"gauge dial!Dial at 0,0\ncycles 1\nclick 5,5 in Dial\nclick 5,5\nhover 25,5\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        fixture::reset();
        host::Session session(platform);
        try {
            host::run_script(session, designer::parse_script(c.script, "t.script"), "t.script", ".", {});
        } catch (const host::Error& e) {
            ADD_FAILURE() << host::format_error(e);
        }
        EXPECT_EQ(session.warnings(), c.warnings);
    }
}

TEST(Warnings, SectionsThatLookLikeAMisspeltWindow) {
    const struct {
        const char* name;
        bool warned;
    } cases[] = {
        {"Windw01", true},    {"Window 01", true},  {"window_02", true}, {"Windows03", true},
        {"Wndow1", true},     {"window1a", true},   {"Window00", false}, {"Windy", false},
        {"Windows", false},   {"Vcockpit01", false}, {"Default View", false}, {"fltsim", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("[") + c.name + "]\ngauge00=dial!Dial, 0, 0\n[Window09]\n";
        const auto warnings = designer::parse_panel_config(text, "panel.cfg").warnings;
        if (!c.warned) {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].line, 1);
        EXPECT_EQ(warnings[0].message,
                  std::string("section [") + c.name +
                      "] is not a window (a window is [WindowNN], such as [Window00]); its gauge lines are not read");
    }
}

}  // namespace
