// The examples in README.md are what users copy: they must parse as shown.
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
    std::optional<std::string> readme = read_text_file(DESIGNER_README);
    if (!readme) {
        ADD_FAILURE() << "cannot read " << DESIGNER_README;
        return {};
    }
    std::string block;
    bool inside = false;
    for (std::string_view line : split_lines(*readme)) {
        if (!inside && line == "    " + std::string(first)) inside = true;
        if (!inside) continue;
        if (line.empty()) {
            block += "\n";
            continue;
        }
        if (!line.starts_with("    ")) break;
        block += std::string(line.substr(4)) + "\n";
    }
    EXPECT_FALSE(block.empty()) << "no example starting with " << first;
    return block;
}

TEST(ReadmeExamples, PanelConfiguration) {
    Parsed<PanelConfig> result = parse_panel_config(example("// comments run from // or ; to the end of the line"),
                                                    "README panel.cfg");
    ASSERT_TRUE(std::holds_alternative<PanelConfig>(result)) << error_message(std::get<ParseError>(result));
    const PanelConfig& config = std::get<PanelConfig>(result);
    ASSERT_EQ(config.windows.size(), 1u);
    EXPECT_EQ(config.windows[0].title, "Main Panel");
    EXPECT_EQ(config.windows[0].gauges.size(), 3u);
}

TEST(ReadmeExamples, HeadingScript) {
    Parsed<Script> result = parse_script(example("# hdg.script"), "README hdg.script");
    ASSERT_TRUE(std::holds_alternative<Script>(result)) << error_message(std::get<ParseError>(result));
    const Script& script = std::get<Script>(result);
    ASSERT_EQ(script.commands.size(), 12u);
    EXPECT_TRUE(std::holds_alternative<Click>(script.commands[5].body));
    const auto& last_text = std::get<ExpectText>(script.commands[10].body);
    EXPECT_EQ(last_text.text, "HDG");
    EXPECT_EQ(last_text.element.gauge_name, "talvik");
}

TEST(ReadmeExamples, Trace) {
    Parsed<Trace> result = parse_trace(example("time,106,109,120"), "README trace");
    ASSERT_TRUE(std::holds_alternative<Trace>(result)) << error_message(std::get<ParseError>(result));
    EXPECT_EQ(std::get<Trace>(result).rows.size(), 3u);
}

}  // namespace
}  // namespace designer
