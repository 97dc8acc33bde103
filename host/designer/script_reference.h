#pragma once
// The scripts' reference as the READMEs show it, made from the parser's own
// verb table, so that the documentation lists what the parser takes.

#include <string>

namespace designer {

// The Markdown table of every verb, "| command | does |" first.
std::string script_reference_table();

// "`panel PATH`, `gauge ...`, ... and `expect text|picture|... …`": the
// one-sentence list of the top-level README.
std::string script_verb_summary();

}  // namespace designer
