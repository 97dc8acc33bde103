/*
 * Feeds script texts to parse_script and checks the commands and line numbers that come out or,
 * for bad texts, the exact error. Good texts go through parsed(), which turns a thrown host::Error
 * into a test failure, and body<T>() then reads a command after checking its index and kind. Bad
 * texts sit in one table and go through refusal(), whose result is compared as a whole string.
 * Commands are addressed by position from 0 while their lines count from 1, so a command inserted
 * into a text shifts the indices checked after it.
 */
#include "script.h"

#include <gtest/gtest.h>

#include <cmath>

#include "refusal.h"

namespace designer {
namespace {

// Parses a text that is meant to be good. On an error the failure carries the parser's own message
// and the caller gets an empty script, so the test goes on until an ASSERT on the size or the
// checks in body() report the rest.
Script parsed(std::string_view text) {
    try {
        return parse_script(text, "hdg.script");
    } catch (const host::Error& e) {
        ADD_FAILURE() << host::format_error(e);
        return {};
    }
}

// Gives command `i` as a T. The reference points into `script`, so the script must be a named
// object that outlives it; a temporary passed here would leave it dangling.
template <class T>
const T& body(const Script& script, size_t i) {
    static const T empty{};
    if (i >= script.commands.size() || !std::holds_alternative<T>(script.commands[i].body)) {
        // Non-fatal, so the caller's checks still run, against the default values of T. Read this
        // message first when several failures appear together.
        ADD_FAILURE() << "command " << i << " is not of the expected kind";
        return empty;
    }
    return std::get<T>(script.commands[i].body);
}

TEST(Script, TheHeadingExample) {
    Script script = parsed(
        "# Click HDG on the mode panel; the annunciator shows HDG.\n"
        "panel panels/hdg/panel.cfg\n"
        "\n"
        "cycles 1\n"
        "expect text talvik#6 = \"   \"\n"
        "click 60,27 in \"ZEL10 Autopilot Panel\"   # the HDG button\n"
        "expect events 0x10106\n"
        "set 106 = 1\n"
        "cycles 1\n"
        "expect picture \"ZEL10 Autopilot Panel\"#1 = 1\n"
        "expect text talvik#6 = \"HDG\"\n"
        "snapshot out/hdg.png areas\n");
    // Twelve lines give ten commands: the comment line and the blank line produce none. The
    // comment after the click does not produce one either.
    ASSERT_EQ(script.commands.size(), 10u);
    EXPECT_EQ(script.commands[0].line, 2);
    EXPECT_EQ(body<LoadPanel>(script, 0).path, "panels/hdg/panel.cfg");
    EXPECT_EQ(body<RunCycles>(script, 1).count, 1u);

    const ExpectText& blank = body<ExpectText>(script, 2);
    EXPECT_EQ(blank.element.gauge_name, "talvik");
    EXPECT_EQ(blank.element.index, 6u);
    // The three blanks are the expected text itself, so the parser must not trim what stands
    // between the quotes.
    EXPECT_EQ(blank.text, "   ");

    const Click& click = body<Click>(script, 3);
    EXPECT_EQ(script.commands[3].line, 6);
    EXPECT_EQ(click.at.x, 60);
    EXPECT_EQ(click.at.y, 27);
    // The words "in NAME" make the point relative to that gauge. Without them the frame is the
    // main window, as EveryOtherCommand checks.
    EXPECT_EQ(click.at.frame, PointFrame::gauge);
    EXPECT_EQ(click.at.gauge_name, "ZEL10 Autopilot Panel");

    EXPECT_EQ(body<ExpectEvents>(script, 4).events, std::vector<uint32_t>{0x10106});
    EXPECT_EQ(body<SetVariable>(script, 5).variable, 106u);
    EXPECT_EQ(body<SetVariable>(script, 5).value, 1.0);

    const ExpectPicture& lamp = body<ExpectPicture>(script, 7);
    EXPECT_EQ(lamp.element.gauge_name, "ZEL10 Autopilot Panel");
    EXPECT_EQ(lamp.element.index, 1u);
    EXPECT_EQ(lamp.picture, 1);

    const Snapshot& shot = body<Snapshot>(script, 9);
    EXPECT_EQ(shot.path, "out/hdg.png");
    EXPECT_TRUE(shot.show_areas);
    // The line names no window, so the field must test false; "window 2" in EveryOtherCommand sets
    // it.
    EXPECT_FALSE(shot.window);
}

TEST(Script, GaugeLinesPlaceGaugesByModuleAndName) {
    // The second line mixes several freedoms: the keyword in capitals, a name with blanks and no
    // quotes, a negative coordinate and a size with one number. The third quotes module and name
    // together as one string.
    Script script = parsed(
        "gauge climb!ZEL CLIMB at 0,0\n"
        "GAUGE modepanel!ZEL10 Autopilot Panel at 10, -20 size 175\n"
        "gauge \"engine!OIL1_Indicator\" at 400,0 size 80,60\n"
        "gauge odd!gauge at the station at 1,2\n"
        "gauge Climb.GAU!ZEL CLIMB at 0,0\n");
    ASSERT_EQ(script.commands.size(), 5u);
    const GaugePlacement& climb = body<PlaceGauge>(script, 0).placement;
    EXPECT_EQ(climb.module, "climb");
    EXPECT_EQ(climb.gauge_name, "ZEL CLIMB");
    // Gauges are numbered from 0 in the order of their lines, so this one gets 0 and the next one
    // 1. The line number beside it starts at 1.
    EXPECT_EQ(climb.number, 0u);
    EXPECT_EQ(climb.line, 1);
    // Without "size" the width stays unset, which differs from a width of 0: the parser refuses
    // that, as the last row of bad_scripts shows.
    EXPECT_FALSE(climb.width);

    const GaugePlacement& panel = body<PlaceGauge>(script, 1).placement;
    EXPECT_EQ(panel.gauge_name, "ZEL10 Autopilot Panel");
    EXPECT_EQ(panel.x, 10);
    EXPECT_EQ(panel.y, -20);
    // A single number after "size" is the width. The height must stay unset and not become a copy
    // of the width or 0.
    EXPECT_EQ(panel.width, 175);
    EXPECT_FALSE(panel.height);
    EXPECT_EQ(panel.number, 1u);

    const GaugePlacement& oil = body<PlaceGauge>(script, 2).placement;
    EXPECT_EQ(oil.module, "engine");
    EXPECT_EQ(oil.gauge_name, "OIL1_Indicator");
    EXPECT_EQ(oil.width, 80);
    EXPECT_EQ(oil.height, 60);

    // The name runs up to the last "at".
    EXPECT_EQ(body<PlaceGauge>(script, 3).placement.gauge_name, "gauge at the station");
    // The host adds ".gau" itself: a module written with it is the same module.
    EXPECT_EQ(body<PlaceGauge>(script, 4).placement.module, "Climb");
}

TEST(Script, WaitForTheFeed) {
    // No check on the number of commands is needed here, as body() reports a missing one. The last
    // line also shows that "=" needs no blanks around it and that keywords may be in capitals.
    const Script script = parsed(
        "wait 3 datagrams\n"
        "wait 1 CHANGES within 60\n"
        "wait 0.5 seconds\n"
        "wait var 65 = -1300.5\n"
        "WAIT VAR 0x16C=1 within 90\n");
    using Until = WaitFeed::Until;
    const WaitFeed& datagrams = body<WaitFeed>(script, 0);
    EXPECT_EQ(datagrams.until, Until::datagrams);
    EXPECT_EQ(datagrams.count, 3u);
    // Without "within" the time limit is the default. "within 60" on the next line replaces it.
    EXPECT_EQ(datagrams.seconds, WAIT_DEFAULT_SECONDS);
    const WaitFeed& changes = body<WaitFeed>(script, 1);
    EXPECT_EQ(changes.until, Until::changes);
    EXPECT_EQ(changes.count, 1u);
    EXPECT_EQ(changes.seconds, 60);
    const WaitFeed& seconds = body<WaitFeed>(script, 2);
    EXPECT_EQ(seconds.until, Until::seconds);
    // For "wait N seconds" the number itself lands in `seconds`, and fractions are allowed. This
    // form takes no "within", which bad_scripts checks.
    EXPECT_EQ(seconds.seconds, 0.5);
    const WaitFeed& holds = body<WaitFeed>(script, 3);
    EXPECT_EQ(holds.until, Until::holds);
    EXPECT_EQ(holds.variable, 65u);
    // Compared exactly: -1300.5 has an exact binary form, so no tolerance is needed.
    EXPECT_EQ(holds.value, -1300.5);
    EXPECT_EQ(holds.seconds, WAIT_DEFAULT_SECONDS);
    const WaitFeed& hex = body<WaitFeed>(script, 4);
    EXPECT_EQ(hex.until, Until::holds);
    // Variable numbers may be hexadecimal: 0x16C is 256 + 96 + 12 = 364.
    EXPECT_EQ(hex.variable, 364u);
    EXPECT_EQ(hex.value, 1.0);
    EXPECT_EQ(hex.seconds, 90);
}

TEST(Script, EveryOtherCommand) {
    // Command i comes from line i + 1, as this text has no blank or comment lines. The checks
    // below do not follow that order, so append new lines at the end to keep the indices valid.
    Script script = parsed(
        "fail 20 on\n"
        "fail 0x14 OFF\n"
        "set 109 = -250.5\n"
        "set 120 = nan\n"
        "set 65 = 0x100\n"
        "hover 20,100 in OIL1_Indicator\n"
        "click 5,6\n"
        "click 7,8 in window 1\n"
        "click 7,8 in \"window\"\n"
        "expect needle ITT1_Indicator#1 = 750 within 0.5\n"
        "expect angle \"ZEL CLIMB\"#1 = -90 within 1\n"
        "expect var 65 = 256\n"
        "expect events none\n"
        "expect events 0x10164, 0x10165 0x10166\n"
        "expect help 10,10 in throttlearm = 0xa439\n"
        "expect help 0,0 in talvik = none\n"
        "expect cursor 60,27 in \"ZEL10 Autopilot Panel\" = 5\n"
        "expect cursor 0,0 = none\n"
        "expect picture throttlearm#1 = none\n"
        "snapshot \"out/with space.png\" window 2\n"
        "event 0x10106\n"
        "EVENT 0x10164, 0x10165 7\n"
        "expect snapshot out/hdg.png matches \"ref/hdg before.png\"\n"
        "expect snapshot a.png matches b.png within 12\n");
    ASSERT_EQ(script.commands.size(), 24u);
    EXPECT_EQ(body<ExpectSnapshot>(script, 22).file, "out/hdg.png");
    EXPECT_EQ(body<ExpectSnapshot>(script, 22).reference, "ref/hdg before.png");
    // Without "within" the tolerance is 0. Command 23 sets it to 12, and bad_scripts shows that
    // 255 is the highest value accepted.
    EXPECT_EQ(body<ExpectSnapshot>(script, 22).tolerance, 0u);
    EXPECT_EQ(body<ExpectSnapshot>(script, 23).tolerance, 12u);
    EXPECT_EQ(body<SendEvents>(script, 20).events, (std::vector<uint32_t>{0x10106}));
    // Commas and blanks both separate event numbers, and decimal and hexadecimal may be mixed in
    // one list.
    EXPECT_EQ(body<SendEvents>(script, 21).events, (std::vector<uint32_t>{0x10164, 0x10165, 7}));
    EXPECT_EQ(body<SetFailure>(script, 0).key, 20u);
    EXPECT_TRUE(body<SetFailure>(script, 0).active);
    // 0x14 is 20, so this line switches off the same failure that the line before it switched on.
    EXPECT_EQ(body<SetFailure>(script, 1).key, 20u);
    EXPECT_FALSE(body<SetFailure>(script, 1).active);
    EXPECT_EQ(body<SetVariable>(script, 2).value, -250.5);
    // NaN is unequal to itself, so EXPECT_EQ could not check this. "set" accepts nan, while "wait
    // var" insists on a finite value.
    EXPECT_TRUE(std::isnan(body<SetVariable>(script, 3).value));
    EXPECT_EQ(body<SetVariable>(script, 4).value, 256.0);

    const Hover& hover = body<Hover>(script, 5);
    EXPECT_EQ(hover.at.frame, PointFrame::gauge);
    EXPECT_EQ(hover.at.gauge_name, "OIL1_Indicator");
    EXPECT_EQ(hover.at.y, 100);
    // A point without "in" belongs to the main window.
    EXPECT_EQ(body<Click>(script, 6).at.frame, PointFrame::main_window);
    EXPECT_EQ(body<Click>(script, 7).at.frame, PointFrame::window);
    EXPECT_EQ(body<Click>(script, 7).at.window, 1u);
    // The quotes decide: "window" in quotes is a gauge of that name, while the bare word followed
    // by a number, as in command 7, picks a window.
    EXPECT_EQ(body<Click>(script, 8).at.frame, PointFrame::gauge);
    EXPECT_EQ(body<Click>(script, 8).at.gauge_name, "window");

    const ExpectNeedle& needle = body<ExpectNeedle>(script, 9);
    EXPECT_EQ(needle.element.gauge_name, "ITT1_Indicator");
    EXPECT_EQ(needle.value, 750.0);
    EXPECT_EQ(needle.tolerance, 0.5);
    const ExpectAngle& angle = body<ExpectAngle>(script, 10);
    EXPECT_EQ(angle.element.gauge_name, "ZEL CLIMB");
    EXPECT_EQ(angle.degrees, -90.0);
    EXPECT_EQ(angle.tolerance, 1.0);
    EXPECT_EQ(body<ExpectVariable>(script, 11).variable, 65u);
    // Without "within" the tolerance is 0, so the variable has to match exactly.
    EXPECT_EQ(body<ExpectVariable>(script, 11).tolerance, 0.0);
    // "none" is stored as an empty list. A line with no number and no "none" is an error instead,
    // so that a forgotten number is not taken for "none".
    EXPECT_TRUE(body<ExpectEvents>(script, 12).events.empty());
    EXPECT_EQ(body<ExpectEvents>(script, 13).events,
              (std::vector<uint32_t>{0x10164, 0x10165, 0x10166}));
    EXPECT_EQ(body<ExpectHelp>(script, 14).help_id, 0xa439u);
    // "none" has a different form in each command: 0 for a help id, -1 for a cursor and an unset
    // value for a picture. Code that reads these fields must test for the right one.
    EXPECT_EQ(body<ExpectHelp>(script, 15).help_id, 0u);
    EXPECT_EQ(body<ExpectCursor>(script, 16).cursor, 5);
    EXPECT_EQ(body<ExpectCursor>(script, 16).at.gauge_name, "ZEL10 Autopilot Panel");
    EXPECT_EQ(body<ExpectCursor>(script, 17).cursor, -1);
    EXPECT_FALSE(body<ExpectPicture>(script, 18).picture);
    EXPECT_EQ(body<Snapshot>(script, 19).path, "out/with space.png");
    EXPECT_EQ(body<Snapshot>(script, 19).window, 2u);
    EXPECT_FALSE(body<Snapshot>(script, 19).show_areas);
}

TEST(Script, StringsKeepSpacesAndEscapes) {
    // These are C++ literals, so one level of backslashes goes to the compiler. In the second line
    // the parser sees \"hi\" and then two backslashes.
    Script script = parsed(
        "expect text talvik#5 = \" AP\"\n"
        "expect text talvik#1 = \"say \\\"hi\\\" \\\\ # not a comment\"\n"
        "snapshot \"C:\\out\\a.png\"\n");
    EXPECT_EQ(body<ExpectText>(script, 0).text, " AP");
    // Inside quotes \" gives a quote and a doubled backslash gives one, and # starts no comment
    // there.
    EXPECT_EQ(body<ExpectText>(script, 1).text, "say \"hi\" \\ # not a comment");
    // A backslash before another character, here o and a, stays as it is, so Windows paths can be
    // written without doubling.
    EXPECT_EQ(body<Snapshot>(script, 2).path, "C:\\out\\a.png");
}

// One row of the table: a script and what refusal() must return for it. Each row is parsed on its
// own.
struct BadScript {
    // The whole script, line breaks included, since the message names the line where the error
    // stands.
    const char* text;
    // The full formatted line with file, line number and hint. An empty string means that the
    // script must parse.
    const char* message;
};

const BadScript bad_scripts[] = {
    {"cycles 1\n\n\n\n\n\nfail 20\n",
     "hdg.script:7: expected \"on\" or \"off\" after fail 20, found end of line"},
    {"fail 20 maybe\n", "hdg.script:1: expected \"on\" or \"off\" after fail 20, found \"maybe\""},
    {"fail x on\n", "hdg.script:1: expected a failure key after fail, found \"x\""},
    {"fail 0 on\n", "hdg.script:1: expected a failure key after fail from 1, found \"0\""},
    {"clik 1,2\n",
     "hdg.script:1: expected a command (panel, gauge, set, fail, event, cycles, wait, click, "
     "hover, snapshot, expect), found \"clik\""},
    {"wait\n",
     "hdg.script:1: expected a number of datagrams, changes or seconds, or \"var\", after wait, "
     "found end of line"},
    {"wait 0 datagrams\n",
     "hdg.script:1: expected a number of datagrams, changes or seconds, or \"var\", after wait "
     "from 1, found \"0\""},
    {"wait 3\n",
     "hdg.script:1: expected \"datagrams\", \"changes\" or \"seconds\" after the number, found "
     "end of line"},
    {"wait 3 pings\n",
     "hdg.script:1: expected \"datagrams\", \"changes\" or \"seconds\" after the number, found "
     "\"pings\""},
    {"wait 3 datagrams within 0\n",
     "hdg.script:1: expected seconds above 0, at most 3600, found \"0\""},
    {"wait 3 changes within\n",
     "hdg.script:1: expected a number of seconds after \"within\", found end of line"},
    {"wait 0 seconds\n", "hdg.script:1: expected seconds above 0, at most 3600, found \"0\""},
    {"wait 3601 seconds\n", "hdg.script:1: expected seconds above 0, at most 3600, found \"3601\""},
    {"wait nan seconds\n", "hdg.script:1: expected seconds above 0, at most 3600, found \"nan\""},
    {"wait 2 seconds within 3\n", "hdg.script:1: expected end of line, found \"within\""},
    {"wait var\n", "hdg.script:1: expected a variable number after wait var, found end of line"},
    {"wait var 0 = 1\n",
     "hdg.script:1: expected a variable number after wait var from 1, found \"0\""},
    {"wait var 65 1\n", "hdg.script:1: expected \"=\" after wait var VAR, found \"1\""},
    {"wait var 65 =\n", "hdg.script:1: expected a value after \"=\", found end of line"},
    {"wait var 65 = inf\n", "hdg.script:1: expected a finite value after \"=\", found \"inf\""},
    {"wait var 65 = nan within 5\n",
     "hdg.script:1: expected a finite value after \"=\", found \"nan\""},
    {"wait var 65 = 1 within 0\n",
     "hdg.script:1: expected seconds above 0, at most 3600, found \"0\""},
    {"wait var 65 = 1 within\n",
     "hdg.script:1: expected a number of seconds after \"within\", found end of line"},
    {"wait var 65 = 1 seconds\n", "hdg.script:1: expected end of line, found \"seconds\""},
    {"set 65 256\n", "hdg.script:1: expected \"=\" after set VAR, found \"256\""},
    // A gauge name with spaces, unquoted: the hint quotes it.
    {"click 60,27 in ZEL10 Autopilot Panel\n",
     "hdg.script:1: expected end of line, found \"Autopilot\" (a gauge name with spaces goes in "
     "double quotes: \"ZEL10 Autopilot Panel\")"},
    {"expect cursor 60,27 in ZEL10 Autopilot Panel = 5\n",
     "hdg.script:1: expected \"=\" after the point, found \"Autopilot\" (a gauge name with "
     "spaces goes in double quotes: \"ZEL10 Autopilot Panel\")"},
    {"expect picture ZEL10 Autopilot Panel#1 = 1\n",
     "hdg.script:1: expected an element \"GAUGE#N\", found \"ZEL10\" (a gauge name with spaces "
     "goes in double quotes: \"ZEL10 Autopilot Panel\"#1)"},
    {"click 60,27 in talvik\n", ""},
    {"event\n", "hdg.script:1: expected an event number after event, found end of line"},
    {"expect snapshot a.png\n",
     "hdg.script:1: expected \"matches\" after the snapshot's file name, found end of line"},
    {"expect snapshot a.png is b.png\n",
     "hdg.script:1: expected \"matches\" after the snapshot's file name, found \"is\""},
    {"expect snapshot a.png matches\n",
     "hdg.script:1: expected a file name after \"matches REFERENCE\", found end of line"},
    {"expect snapshot a.png matches b.png within 256\n",
     "hdg.script:1: expected a tolerance from 0 to 255 after \"within\", found \"256\""},
    {"expect snapshot a.png matches b.png within 1.5\n",
     "hdg.script:1: expected a tolerance from 0 to 255 after \"within\", found \"1.5\""},
    {"event 0x10106 HDG\n", "hdg.script:1: expected an event number after event, found \"HDG\""},
    {"event 0\n", "hdg.script:1: expected an event number after event from 1, found \"0\""},
    {"set 65 =\n", "hdg.script:1: expected a value after \"=\", found end of line"},
    {"set 65 = 1 2\n", "hdg.script:1: expected end of line, found \"2\""},
    {"cycles\n", "hdg.script:1: expected a number of cycles, found end of line"},
    {"cycles 0\n", "hdg.script:1: expected a number of cycles from 1, found \"0\""},
    {"cycles -1\n", "hdg.script:1: expected a number of cycles, found \"-1\""},
    {"cycles 100000001\n",
     "hdg.script:1: expected a number of cycles from 1 to 100000000, found \"100000001\""},
    {"click 60 27\n", "hdg.script:1: expected \",\" between X and Y, found \"27\""},
    {"click 60,27 in\n",
     "hdg.script:1: expected a gauge name or \"window N\" after \"in\", found end of line"},
    {"hover 1.5,2\n", "hdg.script:1: expected a point \"X,Y\", found \"1.5\""},
    {"panel\n", "hdg.script:1: expected a file name after \"panel PATH\", found end of line"},
    {"snapshot out.png borders\n",
     "hdg.script:1: expected \"window N\", \"areas\" or end of line, found \"borders\""},
    {"expect text talvik#6 = HDG\n",
     "hdg.script:1: expected a text in double quotes, found \"HDG\""},
    {"expect text talvik#6 = \"HDG\n",
     "hdg.script:1: expected a closing \" at the end of the string"},
    {"expect text talvik = \"HDG\"\n",
     "hdg.script:1: expected an element \"GAUGE#N\", found \"talvik\""},
    {"expect text talvik#0 = \"HDG\"\n",
     "hdg.script:1: expected an element number from 1 after \"#\", found \"talvik#0\""},
    {"expect text \"ZEL CLIMB\" #1 = \"x\"\n",
     "hdg.script:1: expected an element \"GAUGE#N\", found \"ZEL CLIMB\""},
    {"expect picture talvik#1 = off\n",
     "hdg.script:1: expected a picture number or \"none\", found \"off\""},
    {"expect needle talvik#1 = 5 within -1\n",
     "hdg.script:1: expected a tolerance of 0 or more after \"within\", found \"-1\""},
    {"expect var 65 = 1 within\n",
     "hdg.script:1: expected a tolerance after \"within\", found end of line"},
    {"expect events\n", "hdg.script:1: expected an event number or \"none\", found end of line"},
    {"expect events 0x10106,\n",
     "hdg.script:1: expected an event number or \"none\", found end of line"},
    {"expect events none 0x1\n", "hdg.script:1: expected end of line, found \"0x1\""},
    {"expect help 1,1 = help\n", "hdg.script:1: expected a help id or \"none\", found \"help\""},
    {"expect colour talvik#1 = 1\n",
     "hdg.script:1: expected text, picture, needle, angle, var, events, help, cursor or snapshot "
     "after expect, found \"colour\""},
    {"expect\n",
     "hdg.script:1: expected text, picture, needle, angle, var, events, help, cursor or snapshot "
     "after expect, "
     "found end of line"},
    {"gauge climb at 0,0\n",
     "hdg.script:1: expected \"MODULE!GAUGE NAME\" after gauge, found \"climb\""},
    {"gauge climb!ZEL CLIMB\n",
     "hdg.script:1: expected \"gauge MODULE!GAUGE NAME at X,Y\", found \"climb!ZEL\""},
    {"gauge ../x!y at 0,0\n",
     "hdg.script:1: expected a module name without folders, found \"../x\""},
    {"gauge ..!y at 0,0\n", "hdg.script:1: expected a module name without folders, found \"..\""},
    {"gauge \"cl\timb!y\" at 0,0\n",
     "hdg.script:1: expected a module name without folders, found \"cl\\x09imb\""},
    {"gauge climb!ZEL CLIMB at 0,0 size 0\n",
     "hdg.script:1: expected a width after \"size\" from 1 to 16384, found \"0\""},
};

TEST(Script, SyntaxErrorsNameFileLineAndWhatWasExpected) {
    for (const BadScript& bad : bad_scripts) {
        // The whole string is compared, so a change of wording in the parser has to be made in the
        // table too. refusal() expects EXIT_USAGE by default; another code would put "exit code N"
        // in front and fail the comparison. The script is printed with a failure to show which row
        // it was.
        EXPECT_EQ(refusal([&] { parse_script(bad.text, "hdg.script"); }), bad.message) << bad.text;
    }
}

TEST(Script, CommentsAndBlankLinesAreSkippedButCounted) {
    Script script = parsed("\n   # a comment\n\t\ncycles 2 # two\n#cycles 3\n");
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].line, 4);
    EXPECT_EQ(body<RunCycles>(script, 0).count, 2u);
}

}  // namespace
}  // namespace designer
