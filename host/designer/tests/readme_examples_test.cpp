// The examples in README.md are what users copy: they must parse as shown.
#include "files.h"
#include "panel_config.h"
#include "script.h"
#include "text.h"
#include "trace.h"

#include <gtest/gtest.h>

namespace designer {
namespace {

// The indented block that starts with the line `first`, indent removed; blank
// lines belong to it.
std::string example(std::string_view first) {
    // The README is read anew on each call, from the path that the DESIGNER_README macro gives.
    const std::string readme = host::read_file(DESIGNER_README);
    std::string block;
    bool inside = false;
    for (std::string_view line : split_lines(readme)) {
        // The whole line must match after four spaces of indent, so a longer line that merely
        // begins with `first` does not start the block.
        if (!inside && line == "    " + std::string(first)) inside = true;
        if (!inside) continue;
        if (line.empty()) {
            block += "\n";
            continue;
        }
        // The first non-blank line with less indent ends the block. Blank lines before it have
        // already been added, so a block can end in blank lines.
        if (!line.starts_with("    ")) break;
        block += std::string(line.substr(4)) + "\n";
    }
    // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns void.
    EXPECT_FALSE(block.empty()) << "no example starting with " << first;
    return block;
}

TEST(ReadmeExamples, PanelConfiguration) {
    const PanelConfig config = parse_panel_config(
        example("// comments run from // or ; to the end of the line"), "README panel.cfg");
    ASSERT_EQ(config.windows.size(), 1u);
    EXPECT_EQ(config.windows[0].title, "Main Panel");
    EXPECT_EQ(config.windows[0].gauges.size(), 3u);
}

TEST(ReadmeExamples, HeadingScript) {
    const Script script = parse_script(example("# hdg.script"), "README hdg.script");
    // Fatal, since the indices 5 and 10 below would be out of range in a shorter script.
    ASSERT_EQ(script.commands.size(), 12u);
    EXPECT_TRUE(std::holds_alternative<Click>(script.commands[5].body));
    const auto& last_text = std::get<ExpectText>(script.commands[10].body);
    EXPECT_EQ(last_text.text, "HDG");
    EXPECT_EQ(last_text.element.gauge_name, "talvik");
}

TEST(ReadmeExamples, Trace) {
    EXPECT_EQ(parse_trace(example("time,106,109,120"), "README trace").rows.size(), 3u);
}

}  // namespace
}  // namespace designer
