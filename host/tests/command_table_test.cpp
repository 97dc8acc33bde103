// The command table against what it generates: the usage, each command's
// --help and the parser must all show and take exactly the options the table
// gives each command.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "command_line.h"
#include "error.h"
#include "files.h"

namespace {

using host::Command;
using host::CommandLine;

// A value each option takes, and arguments each command's forms take.
const struct {
    const char* option;
    const char* value;  // nullptr: the option has none
    // clang-format off
} SAMPLE_VALUES[] = {
    {"--set", "65=2"},         {"--fail", "20"},       {"--cycles", "3"},          {"--scale", "2"},
    {"--window", "1"},         {"--gauges", "g"},      {"--out", "o.png"},         {"--out-dir", "d"},
    {"--areas", nullptr},      {"--rate-limit", "on"}, {"--refresh-references", nullptr}, {"--rate", "30"},
    {"--record", "r.script"},  {"--seconds", "0.05"},  {"--json", nullptr},        {"--model", "m.txt"},
    {"--font-dir", "f"},       {"--call-timeout", "2"},    {"--feed", "udp:49200"},    {"--feed-from", "127.0.0.1"},
    {"--port", "0"},          {"--bind", "::1"},       {"--key", "k3y-of-8.chars"},
};
// clang-format on

const struct {
    const char* command;
    std::vector<std::vector<std::string>> forms;  // the positional arguments of each form
} SAMPLE_ARGUMENTS[] = {
    {"render", {{"a.gau", "G"}, {"p.cfg"}}},
    {"run", {{"s.script"}}},
    {"play", {{"p.cfg", "t.csv"}}},
    {"view", {{"p.cfg"}, {"a.gau", "G"}}},
    {"serve", {{"p.cfg"}}},
    {"inspect", {{"a.gau"}}},
    {"bench", {{}, {"p.cfg"}}},
    {"fonts", {{}, {"MS Serif"}}},
};

std::vector<std::string> sample_value(const std::string& option) {
    for (const auto& s : SAMPLE_VALUES) {
        if (option == s.option)
            return s.value ? std::vector<std::string>{option, s.value}
                           : std::vector<std::string>{option};
    }
    ADD_FAILURE() << option << " has no sample value in this test";
    return {option};
}

const std::vector<std::vector<std::string>>& sample_forms(std::string_view command) {
    for (const auto& s : SAMPLE_ARGUMENTS) {
        if (command == s.command) return s.forms;
    }
    static const std::vector<std::vector<std::string>> none;
    ADD_FAILURE() << command << " has no sample arguments in this test";
    return none;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every --option named in the text.
std::set<std::string> options_named(const std::string& text) {
    std::set<std::string> names;
    const std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it) {
        names.insert(it->str());
    }
    return names;
}

std::set<std::string> table_options(const Command& c) {
    std::set<std::string> names;
    for (const host::OptionUse& use : c.options) names.insert(std::string(use.name));
    return names;
}

// The lines of the overall usage that belong to the command: from its
// "panelhost NAME" line to the next command's.
std::string usage_block(const std::string& usage, std::string_view name) {
    std::string block;
    bool inside = false;
    for (std::string line : lines_of(usage)) {
        line = line.substr(7);  // "usage: " or its blanks
        if (line.starts_with("panelhost "))
            inside = line.starts_with("panelhost " + std::string(name) + " ");
        if (inside) block += line + "\n";
    }
    return block;
}

TEST(CommandTable, UsageAndEachHelpShowTheTablesOptions) {
    const std::string usage = host::usage_text();
    ASSERT_TRUE(usage.starts_with("usage: panelhost "));
    for (const Command& c : host::commands()) {
        SCOPED_TRACE(std::string(c.name));
        const std::string block = usage_block(usage, c.name);
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(options_named(block), table_options(c));
        // Each form's lines, from its "panelhost NAME FORM" to the next form's,
        // show the options of every form and its own.
        for (size_t f = 0; f < c.forms.size(); ++f) {
            const std::string head =
                "panelhost " + std::string(c.name) + " " + std::string(c.forms[f].arguments);
            const size_t begin = block.find(head);
            ASSERT_NE(begin, std::string::npos) << head;
            const std::string lines =
                block.substr(begin, block.find("panelhost ", begin + 1) - begin);
            std::set<std::string> wanted;
            for (const host::OptionUse& use : c.options) {
                if (use.form == host::OptionUse::EVERY_FORM || use.form == static_cast<int>(f)) {
                    wanted.insert(std::string(use.name));
                }
            }
            EXPECT_EQ(options_named(lines), wanted) << head;
        }
        // --help starts with the same usage lines, then lists each option on a line of its own.
        const std::string help = host::help_text(std::string(c.name));
        std::string help_usage;
        std::set<std::string> listed;
        bool in_usage = true;
        for (const std::string& line : lines_of(help)) {
            const bool usage_line = line.starts_with("usage: ") || line.starts_with("       ");
            in_usage = in_usage && usage_line;
            if (in_usage) help_usage += line.substr(7) + "\n";
            std::smatch m;
            if (std::regex_search(line, m, std::regex("^  (--[a-z-]+)"))) listed.insert(m[1]);
        }
        EXPECT_EQ(help_usage, block);
        EXPECT_EQ(listed, table_options(c));
        EXPECT_NE(help.find("exit codes: 0 done"), std::string::npos);
        EXPECT_NE(help.find(std::string(c.help.substr(0, c.help.find('\n')))), std::string::npos);
    }
    EXPECT_EQ(host::help_text(""), usage + host::help_text("").substr(usage.size()));
    EXPECT_TRUE(host::help_text("").ends_with(
        "a syntax error in a script, panel.cfg, trace or model file\n"));
}

// host/README.md shows the usage as panelhost prints it.
TEST(CommandTable, TheHostReadmeShowsTheUsage) {
    std::string usage;
    for (const std::string& line : lines_of(host::usage_text())) usage += line.substr(7) + "\n";
    EXPECT_NE(host::read_file(HOST_README).find("```sh\n" + usage + "```\n"), std::string::npos)
        << "host/README.md's command block should read:\n"
        << usage;
}

// Each option a command takes is parsed and stored (the line differs from the
// one without it); an option it does not take is refused naming who takes it.
TEST(CommandTable, EveryOptionParsesForItsCommandsAndOnlyThere) {
    for (const Command& c : host::commands()) {
        SCOPED_TRACE(std::string(c.name));
        std::vector<std::string> required;
        for (const host::OptionUse& use : c.options) {
            if (!use.required) continue;
            const std::vector<std::string> v = sample_value(std::string(use.name));
            required.insert(required.end(), v.begin(), v.end());
        }
        for (const host::Option& option : host::options()) {
            const bool taken = table_options(c).count(std::string(option.name)) > 0;
            bool parsed = false;
            std::string refusal;
            const bool is_required = std::find(required.begin(), required.end(),
                                               std::string(option.name)) != required.end();
            for (const std::vector<std::string>& form : sample_forms(c.name)) {
                // The command's required options, but for the one under test.
                std::vector<std::string> base{std::string(c.name)};
                base.insert(base.end(), form.begin(), form.end());
                for (size_t i = 0; i < required.size(); ++i) {
                    if (required[i] == option.name) {
                        ++i;  // and its value
                    } else {
                        base.push_back(required[i]);
                    }
                }
                std::vector<std::string> with = base;
                const std::vector<std::string> v = sample_value(std::string(option.name));
                with.insert(with.end(), v.begin(), v.end());
                try {
                    const CommandLine with_it = host::parse_command_line(with);
                    parsed = true;
                    try {
                        EXPECT_NE(host::parse_command_line(base), with_it)
                            << option.name << " changes nothing";
                        EXPECT_FALSE(is_required) << option.name << " is not required after all";
                    } catch (const host::Error& e) {
                        EXPECT_TRUE(is_required) << e.message;
                        EXPECT_EQ(e.message, std::string(c.name) + " wants " + v[0] + " " +
                                                 std::string(option.value_name));
                    }
                } catch (const host::Error& e) {
                    EXPECT_EQ(e.exit_code, host::EXIT_USAGE);
                    refusal = e.message;
                }
            }
            EXPECT_EQ(parsed, taken) << option.name << ": " << refusal;
            if (!taken) {
                EXPECT_TRUE(refusal.starts_with(std::string(option.name) + " is for ")) << refusal;
            }
        }
    }
}

// No option without a command, none twice, each with help; the sample
// tables above cover every row of the real ones.
TEST(CommandTable, OptionsAreEachUsedAndDescribed) {
    std::set<std::string_view> names;
    for (const host::Option& option : host::options()) {
        EXPECT_TRUE(names.insert(option.name).second) << option.name << " twice";
        EXPECT_FALSE(option.help.empty()) << option.name;
        EXPECT_TRUE(std::any_of(
            host::commands().begin(), host::commands().end(),
            [&](const Command& c) { return table_options(c).count(std::string(option.name)) > 0; }))
            << option.name << " is taken by no command";
    }
    EXPECT_EQ(names.size(), std::size(SAMPLE_VALUES));
    for (const Command& c : host::commands()) {
        for (const host::OptionUse& use : c.options)
            EXPECT_NE(host::find_option(use.name), nullptr) << use.name;
        EXPECT_NE(c.run, nullptr);
        sample_forms(c.name);
    }
    EXPECT_EQ(host::commands().size(), std::size(SAMPLE_ARGUMENTS));
}

}  // namespace
