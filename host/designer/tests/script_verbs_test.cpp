// The script verb table against the parser and the documentation: every verb
// parses, and both READMEs list exactly the verbs of the table.

#include "error.h"
#include "files.h"
#include "script.h"
#include "script_reference.h"
#include "trace.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace designer {
namespace {

// The position of T among the alternatives of CommandBody, taken from a default-made T. The
// samples need no fixed numbers this way and stay right when the alternatives are reordered.
template <class T>
size_t variant_index() {
    return CommandBody(T{}).index();
}

// A line of each verb, and the command it must give.
const struct {
    // The name as the verb table spells it, with two words for the "expect" family. It must also
    // be the start of `line`, because the test below puts that many characters into capitals.
    const char* verb;
    // One command without a line break; the trace test adds its own.
    const char* line;
    size_t body;  // the CommandBody alternative
} SAMPLES[] = {
    {"panel", "panel p.cfg", variant_index<LoadPanel>()},
    {"gauge", "gauge climb!ZEL CLIMB at 1,2 size 30", variant_index<PlaceGauge>()},
    {"set", "set 65 = 2", variant_index<SetVariable>()},
    {"fail", "fail 20 on", variant_index<SetFailure>()},
    {"event", "event 0x10106 0x10107", variant_index<SendEvents>()},
    {"cycles", "cycles 3", variant_index<RunCycles>()},
    {"wait", "wait 3 changes within 2.5", variant_index<WaitFeed>()},
    {"click", "click 1,2 in window 1", variant_index<Click>()},
    {"hover", "hover 1,2", variant_index<Hover>()},
    {"snapshot", "snapshot a.png window 1 areas", variant_index<Snapshot>()},
    {"expect text", "expect text talvik#6 = \"HDG\"", variant_index<ExpectText>()},
    {"expect picture", "expect picture talvik#1 = none", variant_index<ExpectPicture>()},
    {"expect needle", "expect needle climb#1 = 2 within 0.5", variant_index<ExpectNeedle>()},
    {"expect angle", "expect angle climb#1 = 90", variant_index<ExpectAngle>()},
    {"expect var", "expect var 65 = 2", variant_index<ExpectVariable>()},
    {"expect events", "expect events none", variant_index<ExpectEvents>()},
    {"expect help", "expect help 1,2 in talvik = 0xa439", variant_index<ExpectHelp>()},
    {"expect cursor", "expect cursor 1,2 = 5", variant_index<ExpectCursor>()},
    {"expect snapshot", "expect snapshot a.png matches ref/a.png within 2",
     variant_index<ExpectSnapshot>()},
};

TEST(ScriptVerbs, EveryVerbParsesToItsCommand) {
    std::set<std::string_view> verbs;
    for (const ScriptVerb& verb : script_verbs()) {
        // insert gives false in `second` when the name is already there, which catches a verb
        // listed twice.
        EXPECT_TRUE(verbs.insert(verb.name).second) << verb.name << " twice";
        EXPECT_FALSE(verb.help.empty()) << verb.name;
    }
    std::set<size_t> bodies;
    for (const auto& sample : SAMPLES) {
        SCOPED_TRACE(sample.line);
        // The set holds each name once, so the count is 1 for a known verb and 0 for a sample that
        // the table lacks.
        EXPECT_EQ(verbs.count(sample.verb), 1u) << "no verb " << sample.verb;
        const Script script = parse_script(sample.line, "s.script");
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands[0].body.index(), sample.body);
        bodies.insert(sample.body);
        // Keywords are case-insensitive.
        std::string upper = sample.line;
        const std::string_view verb = sample.verb;
        // Only the verb is put into capitals, so "set 65 = 2" becomes "SET 65 = 2" while gauge
        // names and paths keep their case.
        for (size_t i = 0; i < verb.size(); ++i)
            upper[i] = static_cast<char>(std::toupper(upper[i]));
        // at(0) throws if no command came out, which fails the test instead of reading past the
        // end.
        EXPECT_EQ(parse_script(upper, "s.script").commands.at(0).body.index(), sample.body);
    }
    // Each sample was found in the table above, so equal numbers mean that no verb lacks a sample,
    // provided no sample repeats a verb.
    EXPECT_EQ(verbs.size(), std::size(SAMPLES));
    // The set holds distinct indices. An alternative added to CommandBody without a sample makes
    // it too small and fails here.
    EXPECT_EQ(bodies.size(), std::variant_size_v<CommandBody>);
}

// A trace's @ line takes exactly the verbs the table marks for traces, and
// its refusal lists them.
TEST(ScriptVerbs, TracesTakeTheVerbsMarkedForThem) {
    std::map<std::string_view, bool> in_traces;
    for (const ScriptVerb& verb : script_verbs()) in_traces[verb.name] = verb.in_traces;
    for (const auto& sample : SAMPLES) {
        SCOPED_TRACE(sample.line);
        // The smallest trace around the sample: a header, one row at time 0 and the command at
        // that time, for example "time,65", "0,1" and "@0 set 65 = 2".
        const std::string trace = std::string("time,65\n0,1\n@0 ") + sample.line + "\n";
        try {
            const Trace parsed = parse_trace(trace, "t.csv");
            // Getting here means that the trace was accepted, so the verb must be marked. at()
            // throws for a verb missing from the table, and that is no host::Error, so it is not
            // mistaken for a refusal.
            EXPECT_TRUE(in_traces.at(sample.verb));
            ASSERT_EQ(parsed.directives.size(), 1u);
            EXPECT_EQ(parsed.directives[0].command.body.index(), sample.body);
        } catch (const host::Error& e) {
            // A refusal is right only for an unmarked verb. For a marked one the parser's message
            // is printed, as it tells why the line failed.
            EXPECT_FALSE(in_traces.at(sample.verb)) << e.message;
            EXPECT_EQ(
                e.message,
                "expected set, fail, event, click, hover, snapshot or expect after @0 (the trace "
                "runs the cycles and the panel is the play command's)");
        }
    }
}

// Blanks and line breaks as Markdown paragraphs have them count as one blank.
std::string one_line(std::string_view text) {
    // Built one character at a time: a blank is dropped at the start or after another blank, so "a
    // \n  b" becomes "a b". A blank at the end stays, and tabs are copied as they are.
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

TEST(ScriptVerbs, TheReadmesListTheVerbTable) {
    // The table is searched for as one exact string, line breaks included, so the README must
    // carry it unchanged. On a failure the message prints the text to paste.
    const std::string table = script_reference_table();
    EXPECT_NE(host::read_file(DESIGNER_README).find(table), std::string::npos)
        << "host/designer/README.md's command table is not the verb table; it should read:\n"
        << table;
    const std::string summary = "Commands: " + script_verb_summary();
    // Here the README is folded by one_line first, so its paragraph may wrap anywhere. The summary
    // is not folded, so it has to come with single blanks and no line breaks.
    EXPECT_NE(one_line(host::read_file(TOP_README)).find(summary), std::string::npos)
        << "README.md's list of script commands should read:\n"
        << summary;
}

}  // namespace
}  // namespace designer
