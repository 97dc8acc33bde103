/*
 * Turns the parser's verb table into Markdown: a two-column table with a row for each verb, and a
 * single sentence in which the expect verbs are folded into one item. Both keep the order of
 * script_verbs().
 */
#include "script_reference.h"

#include "script.h"

namespace designer {

namespace {

// A '|' inside a table cell would end the cell, even in a code span.
std::string in_cell(std::string_view text) {
    std::string out;
    for (char c : text) {
        // An argument such as on|off becomes on\|off, which Markdown shows as on|off.
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

std::string written(const ScriptVerb& verb) {
    std::string out(verb.name);
    if (!verb.arguments.empty()) out.append(" ").append(verb.arguments);
    return out;
}

}  // namespace

std::string script_reference_table() {
    std::string out = "| command | does |\n|---|---|\n";
    for (const ScriptVerb& verb : script_verbs()) {
        out.append("| `")
            .append(in_cell(written(verb)))
            .append("` | ")
            .append(in_cell(verb.help))
            .append(" |\n");
    }
    return out;
}

std::string script_verb_summary() {
    std::vector<std::string> items;
    std::string kinds;
    for (const ScriptVerb& verb : script_verbs()) {
        if (verb.name.starts_with("expect ")) {
            if (!kinds.empty()) kinds += '|';
            // "expect " has seven characters, so "expect text" adds just "text".
            kinds += verb.name.substr(7);
        } else {
            items.push_back(std::string("`").append(written(verb)).append("`"));
        }
    }
    std::string out;
    for (const std::string& item : items) out += item + ", ";
    // Drops the last ", "; with no items the subtraction would wrap round.
    if (!out.empty()) out.resize(out.size() - 2);
    return out + " and `expect " + kinds + " …`";
}

}  // namespace designer
