/*
 * Turns the argument list into a CommandLine and builds the usage and help texts, both from the
 * tables behind commands() and options(). parse_command_line finds the command, lets each option's
 * store function write its value, and then has the command's check decide which form the
 * positional arguments take, since some options belong to one form only. The text builders work
 * upwards from one option's word to wrapped lines for each form and then to a prefix before the
 * whole. Wrong input leaves through wrong_command_line as an Error with EXIT_USAGE.
 */
#include "command_line.h"

#include <algorithm>

#include "error.h"
#include "text_format.h"

namespace host {

namespace {

// Usage lines are broken before an option that would pass this column (of
// the line after "usage: ").
constexpr size_t USAGE_WIDTH = 93;

constexpr const char* EXIT_CODES =
    "exit codes: 0 done; 1 an expectation failed, or a file, module or gauge could not be used;\n"
    "            2 a wrong command line, or a syntax error in a script, panel.cfg, trace or model "
    "file\n";

std::string command_list() {
    std::vector<std::string_view> names;
    for (const Command& c : commands()) names.push_back(c.name);
    return listed(names, " or ");
}

// The result points into the command's own option list, so parse_command_line can compare
// addresses later to see whether a required option was given. nullptr means that the command does
// not take the option.
const OptionUse* use_of(const Command& command, std::string_view option) {
    for (const OptionUse& use : command.options) {
        if (use.name == option) return &use;
    }
    return nullptr;
}

// "--window is for render, play, view and bench", "--json is for inspect only"
std::string option_elsewhere(std::string_view option) {
    std::vector<std::string_view> takers;
    for (const Command& c : commands()) {
        if (use_of(c, option)) takers.push_back(c.name);
    }
    return std::string(option) + " is for " + listed(takers, " and ") +
           (takers.size() == 1 ? " only" : "");
}

// "[--set ID=VALUE]...", "--out FILE.png", "[--areas]"
std::string usage_of(const OptionUse& use) {
    // Dereferenced without a test: each name in a command's option list must also be a row of the
    // option table.
    const Option& option = *find_option(use.name);
    std::string text(option.name);
    if (!option.value_name.empty()) text.append(" ").append(option.value_name);
    if (!use.required) text = "[" + text + "]";
    if (option.repeats) text += "...";
    return text;
}

// Lines of `words` after `head`, broken at USAGE_WIDTH, later lines indented
// by `indent` blanks.
std::string wrapped(const std::string& head, const std::vector<std::string>& words,
                    size_t indent_width) {
    std::string out = head;
    size_t column = head.size();
    const std::string indent(indent_width, ' ');
    for (const std::string& word : words) {
        // A word that ends exactly at the limit still fits: at column 80 a word of 12 makes 93 and
        // stays, one of 13 goes to the next line. The first condition matters when the head is no
        // longer than the indent, as for a form without arguments; the first word then stays
        // beside the head however long it is.
        if (column > indent.size() && column + 1 + word.size() > USAGE_WIDTH) {
            out += "\n" + indent + word;
            column = indent.size() + word.size();
        } else {
            out += " " + word;
            column += 1 + word.size();
        }
    }
    return out + "\n";
}

// Every line of `text` after `prefix`, later lines after as many blanks.
std::string prefixed(std::string_view prefix, const std::string& text) {
    std::string out;
    size_t begin = 0;
    while (begin < text.size()) {
        // Without a further newline find gives npos, which min cuts down to the last character.
        // "a\nb" thus gives the pieces "a\n" and "b", and the missing newline is added after the
        // loop. Empty text skips the loop and stays empty, without even the prefix.
        const size_t end = std::min(text.find('\n', begin), text.size() - 1);
        out += (begin == 0 ? std::string(prefix) : std::string(prefix.size(), ' ')) +
               text.substr(begin, end - begin + 1);
        begin = end + 1;
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

// "  --set ID=VALUE   a simulator variable's value", continued lines under the help.
std::string option_lines(const Command& command) {
    // Collected first and printed in a second loop, because the width of the left column is known
    // only after the last option.
    std::vector<std::pair<std::string, std::string>> rows;
    size_t width = 0;
    for (const OptionUse& use : command.options) {
        const Option& option = *find_option(use.name);
        std::string left(option.name);
        if (!option.value_name.empty()) left.append(" ").append(option.value_name);
        width = std::max(width, left.size());
        std::string help;
        // An option tied to one form says so in front of its help, using that form's arguments.
        if (use.form != OptionUse::EVERY_FORM) {
            help.append("with ").append(command.forms[use.form].arguments).append(": ");
        }
        help.append(use.help.empty() ? option.help : use.help);
        rows.emplace_back(std::move(left), std::move(help));
    }
    std::string out;
    for (const auto& [left, help] : rows) {
        // With a widest entry of 14 characters, an entry of 10 gets 6 blanks after it, so every
        // help text starts after 18 characters. prefixed then indents continued help lines by the
        // same amount.
        const std::string head = "  " + left + std::string(width - left.size() + 2, ' ');
        out += prefixed(head, help);
    }
    return out;
}

}  // namespace

[[noreturn]] void wrong_command_line(const std::string& message) {
    throw Error{.message = message, .exit_code = EXIT_USAGE};
}

const Command* find_command(std::string_view name) {
    for (const Command& c : commands()) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

const Option* find_option(std::string_view name) {
    for (const Option& o : options()) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine c;
    if (args.empty())
        wrong_command_line(std::string("no command given (").append(command_list()).append(")"));
    // Looked for before anything is checked, so a command with --help returns below without
    // complaints about its other arguments. The search does not know which arguments are values: a
    // -h after --out asks for help too.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") c.help = true;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        c.help = true;
        // A name that is no command leaves c.command empty, for which help_text gives the usage of
        // all commands.
        if (args.size() > 1 && find_command(args[1])) c.command = args[1];
        return c;
    }
    const Command* command = find_command(args[0]);
    if (!command)
        wrong_command_line("unknown command " + in_quotes(args[0]) + " (" + command_list() + ")");
    c.command = args[0];
    if (c.help) return c;
    std::vector<const OptionUse*> given;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Anything that does not start with "--", and a bare "--" itself, is positional. A short
        // "-x" therefore arrives at the command's check instead of being reported as an unknown
        // option.
        if (a.size() <= 2 || a.compare(0, 2, "--") != 0) {
            c.positional.push_back(a);
            continue;
        }
        const Option* option = find_option(a);
        if (!option) wrong_command_line("unknown option " + a);
        if (!use_of(*command, a)) wrong_command_line(option_elsewhere(a));
        std::string value;
        if (!option->value_name.empty()) {
            if (i + 1 >= args.size()) wrong_command_line(a + " needs a value");
            // Takes the next argument whatever it looks like, so a value may begin with a dash.
            // The increment keeps the loop from reading it again as an argument of its own.
            value = args[++i];
        }
        option->store(c, value);
        given.push_back(use_of(*command, a));
    }
    // The form depends on all the positional arguments, and these may stand after the options, so
    // an option tied to another form can be refused only from here on.
    const int form = command->check(c);
    for (const OptionUse* use : given) {
        if (use->form != OptionUse::EVERY_FORM && use->form != form) {
            wrong_command_line(std::string(use->name) + " is for " +
                               std::string(command->forms[use->form].what));
        }
    }
    for (const OptionUse& use : command->options) {
        // Compares addresses, not names: given holds pointers that use_of took from this same
        // list.
        if (use.required && std::find(given.begin(), given.end(), &use) == given.end()) {
            wrong_command_line(std::string(command->name) + " wants " + std::string(use.name) +
                               " " + std::string(find_option(use.name)->value_name));
        }
    }
    return c;
}

std::string command_usage(const Command& command) {
    std::string out;
    for (size_t form = 0; form < command.forms.size(); ++form) {
        std::string head = std::string("panelhost ").append(command.name);
        if (!command.forms[form].arguments.empty())
            head.append(" ").append(command.forms[form].arguments);
        std::vector<std::string> words;
        // An option tied to one form appears in that form's usage alone; the others are repeated
        // for each form.
        for (const OptionUse& use : command.options) {
            if (use.form == OptionUse::EVERY_FORM || use.form == static_cast<int>(form))
                words.push_back(usage_of(use));
        }
        // Later lines under the arguments, "panelhost render " deep.
        out +=
            wrapped(head, words, std::string_view("panelhost ").size() + command.name.size() + 1);
    }
    return out;
}

std::string usage_text() {
    std::string out;
    // Only the first command finds out empty and gets "usage: "; the later ones get seven blanks,
    // the same width, so the commands line up.
    for (const Command& c : commands())
        out += prefixed(out.empty() ? "usage: " : "       ", command_usage(c));
    return out + "       panelhost [COMMAND] --help\n";
}

std::string usage_after(const std::vector<std::string>& args) {
    const Command* command = args.empty() ? nullptr : find_command(args[0]);
    if (!command) return usage_text();
    return prefixed("usage: ", command_usage(*command)) + "       panelhost " +
           std::string(command->name) + " --help\n";
}

std::string help_text(const std::string& name) {
    // An unknown name is treated like an empty one and gets the general help.
    const Command* command = name.empty() ? nullptr : find_command(name);
    if (!command) return usage_text() + EXIT_CODES;
    return prefixed("usage: ", command_usage(*command)) +
           prefixed("  ", std::string(command->help)) + option_lines(*command) + EXIT_CODES;
}

}  // namespace host
