#include <gtest/gtest.h>

#include "error.h"
#include "simulator_model.h"

namespace {

using host::SimulatorModel;

// The message a model text is refused with, or "" when it is read.
std::string model_error(const std::string& text) {
    SimulatorModel scratch;
    try {
        host::parse_model(text, "m.txt", scratch);
    } catch (const host::Error& e) {
        EXPECT_EQ(e.exit_code, host::EXIT_USAGE) << text;
        return host::format_error(e);
    }
    return "";
}

TEST(SimulatorModel, ShippedFileDrivesTheAutopilotEvents) {
    SimulatorModel m;
    host::load_model_file(HOST_MODEL_FILE, m);
    const struct {
        uint32_t event;
        uint32_t variable;
        double after_once;
        double after_twice;
    } cases[] = {
        {0x10106, 106, 1, 0},       {0x100c1, 105, 1, 0},       {0x100bc, 112, 1, 0},
        {0x100c0, 113, 1, 0},       {0x10143, 115, 1, 0},       {0x10162, 119, 1, 0},
        {0x10107, 108, 1, 0},       {0x1002c, 103, 1, 0},       {0x10101, 114, 1, 0},
        {0x10144, 123, 1, 0},       {0x10168, 116, 1, 2},       {0x10169, 116, -1, -2},
        {0x10164, 109, 100, 200},   {0x10165, 109, -100, -200}, {0x10166, 120, 100, 200},
        {0x10167, 120, -100, -200},
    };
    for (const auto& c : cases) {
        SimulatorModel fresh;
        host::load_model_file(HOST_MODEL_FILE, fresh);
        fresh.send(c.event);
        EXPECT_EQ(fresh.variable(c.variable), c.after_once) << std::hex << c.event;
        fresh.send(c.event);
        EXPECT_EQ(fresh.variable(c.variable), c.after_twice) << std::hex << c.event;
        EXPECT_EQ(fresh.take_sent_events(), (std::vector<uint32_t>{c.event, c.event}));
        EXPECT_TRUE(fresh.take_sent_events().empty());
        EXPECT_NE(fresh.event_name(c.event), "") << std::hex << c.event;  // the event log names it
    }
    // Every help number a shipped gauge shows has its tooltip text.
    for (uint32_t help : {0xa439u, 0xab28u, 0xab70u, 0xab58u, 0xab4eu, 0xab4fu}) {
        EXPECT_NE(m.help_text(help), "") << std::hex << help;
    }
    EXPECT_EQ(m.event_name(0x10106), "HDG");
    EXPECT_EQ(m.help_text(0xab4e), "Oil pressure");
}

TEST(SimulatorModel, DescribeLinesGiveAVariableANameAndAUnit) {
    SimulatorModel m;
    host::parse_model(
        "describe 418 raw \"oil pressure, engine 1 # 20000 is 100 PSI\"  # gauge\n"
        "describe 0x41 m/s*256 \"vertical speed\"\ndescribe 0x41 ft/min \"again\"\n"
        "describe 7 raw \"raw\"\n",
        "m.txt", m);
    const host::VariableName* oil = m.variable_name(418);
    ASSERT_NE(oil, nullptr);
    EXPECT_EQ(oil->name, "oil pressure, engine 1 # 20000 is 100 PSI");  // '#' in quotes is text
    EXPECT_EQ(oil->unit, "raw");
    ASSERT_NE(m.variable_name(65), nullptr);
    EXPECT_EQ(m.variable_name(65)->name, "again");  // the last line for an id counts
    EXPECT_EQ(m.variable_name(65)->unit, "ft/min");
    ASSERT_NE(m.variable_name(7), nullptr);
    EXPECT_EQ(m.variable_name(7)->name, "raw");  // a text equal to the unit is still the text
    EXPECT_EQ(m.variable_name(64), nullptr);
    EXPECT_EQ(m.variable(418), 0.0);  // a description sets no value
}

// The failure keys the five modules list each have a name.
TEST(SimulatorModel, FailureLinesNameTheKeysTheModulesList) {
    SimulatorModel m;
    host::parse_model("failure 20 \"engine instruments\"\nfailure 0x2 \"a\"\n", "m.txt", m);
    EXPECT_EQ(m.failure_name(20), "engine instruments");
    EXPECT_EQ(m.failure_name(2), "a");
    EXPECT_EQ(m.failure_name(3), "");
    EXPECT_FALSE(m.holds_nothing());
    SimulatorModel shipped;
    host::load_model_file(HOST_MODEL_FILE, shipped);
    for (uint32_t key : {1u, 2u, 20u}) EXPECT_NE(shipped.failure_name(key), "") << key;
}

// Every variable the five modules read, by module: the element source
// variables and climb's free-standing ones.
TEST(SimulatorModel, ShippedFileDescribesEveryVariableTheModulesRead) {
    SimulatorModel m;
    host::load_model_file(HOST_MODEL_FILE, m);
    const struct {
        const char* module;
        std::vector<uint32_t> ids;
    } modules[] = {
        {"climb", {65, 364, 566, 576}},
        {"engine", {631, 650, 638, 657, 629, 648, 624, 643, 416, 455, 418, 457, 341}},
        {"modepanel", {106, 105, 112, 113, 115, 119, 108, 103, 114}},
        {"talvik", {103, 105, 106, 108, 109, 112, 113, 115, 116, 118, 120}},
        {"throttlearm", {123}},
    };
    for (const auto& module : modules) {
        for (uint32_t id : module.ids) {
            const host::VariableName* n = m.variable_name(id);
            ASSERT_NE(n, nullptr) << module.module << " reads " << id;
            EXPECT_FALSE(n->name.empty()) << id;
            EXPECT_FALSE(n->unit.empty()) << id;
        }
    }
}

TEST(SimulatorModel, AFileOfCommentsOnlyHoldsNothing) {
    const struct {
        const char* text;
        bool nothing;
    } cases[] = {
        {"", true},
        {"# only a comment\n\n   \n", true},
        {"variable 364 1\n", false},
        {"event 7 toggle 9\n", false},
        {"describe 65 ft/min \"climb\"\n", false},
        {"help 7 \"text\"\n", false},
        {"name 7 \"HDG\"\n", false},
        {"alias 65 climb\n", false},
    };
    for (const auto& c : cases) {
        SimulatorModel m;
        host::parse_model(c.text, "m.txt", m);
        EXPECT_EQ(m.holds_nothing(), c.nothing) << c.text;
    }
}

#define ALIAS_RULE(name)                                         \
    "m.txt:1: bad alias \"" name                                 \
    "\" (a letter or _ first, then letters, digits, _ or ., at " \
    "most 32; not seq)"

TEST(SimulatorModel, FormatAndItsErrors) {
    SimulatorModel m;
    host::parse_model("variable 364 1   # power\n\nevent 7 set 9 2.5\nevent 7 add 9 1\n", "m.txt",
                      m);
    EXPECT_EQ(m.variable(364), 1.0);
    EXPECT_EQ(m.variable(1), 0.0);  // never set
    m.send(7);
    EXPECT_EQ(m.variable(9), 3.5);
    m.send(0x4242);  // an event without actions is noted and does nothing
    EXPECT_EQ(m.take_sent_events(), (std::vector<uint32_t>{7, 0x4242}));

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"variable 1\n", "m.txt:1: expected: variable ID VALUE"},
        {"variable 1 2 3\n", "m.txt:1: expected: variable ID VALUE"},
        {"event 0x1 toggle\n", "m.txt:1: expected: event EVENT toggle|add|set ID [NUMBER]"},
        {"name 7\n", "m.txt:1: expected: name EVENT \"text\""},
        {"# ok\nvariable x 1\n", "m.txt:2: bad variable id \"x\""},
        {"variable 1 nan\n", "m.txt:1: bad value \"nan\""},
        {"\n\nevent 0x1 flip 3\n", "m.txt:3: unknown action \"flip\" (toggle, add or set)"},
        {"event 0x1 add 3\n", "m.txt:1: add takes a variable id and a number"},
        {"event 0x1 toggle 3 4\n", "m.txt:1: toggle takes a variable id only"},
        {"event -1 toggle 3\n", "m.txt:1: bad event number \"-1\""},
        {"event 0x toggle 3\n", "m.txt:1: bad event number \"0x\""},
        {"event 0x-1 toggle 3\n", "m.txt:1: bad event number \"0x-1\""},
        {"variable 09z 1\n", "m.txt:1: bad variable id \"09z\""},
        {"variable 4294967296 1\n", "m.txt:1: bad variable id \"4294967296\""},
        {"set 1 2\n",
         "m.txt:1: unknown line \"set\" (variable, event, help, name, describe, failure or alias)"},
        {"alias 65\n", "m.txt:1: expected: alias ID NAME"},
        {"alias 65 a b\n", "m.txt:1: expected: alias ID NAME"},
        {"alias x climb\n", "m.txt:1: bad variable id \"x\""},
        {"alias 65 seq\n", ALIAS_RULE("seq")},
        {"alias 65 1climb\n", ALIAS_RULE("1climb")},
        {"alias 65 climb=\n", ALIAS_RULE("climb=")},
        {"alias 65 a23456789012345678901234567890123\n",
         ALIAS_RULE("a23456789012345678901234567890123")},
        {"alias 65 climb\nalias 66 climb\n", "m.txt:2: alias \"climb\" already names variable 65"},
        {"describe 65 ft/min\n", "m.txt:1: expected: describe ID UNIT \"text\""},
        {"describe x ft/min \"climb\"\n", "m.txt:1: bad variable id \"x\""},
        {"describe 65 ft/min climb rate\n",
         "m.txt:1: expected a text in double quotes after ft/min"},
        {"help 0xa439\n", "m.txt:1: expected: help HELP_ID \"text\""},
        {"help 0xa439 Arm\n", "m.txt:1: expected a text in double quotes after 0xa439"},
        {"name 7 \"HDG\" extra\n", "m.txt:1: expected a text in double quotes after 7"},
        {"name 7 \"HDG\n", "m.txt:1: expected a text in double quotes after 7"},
        {"help x \"Arm\"\n", "m.txt:1: bad help number \"x\""},
        {"name -7 \"HDG\"\n", "m.txt:1: bad event number \"-7\""},
    };
    for (const auto& b : bad) EXPECT_EQ(model_error(b.text), b.error);
    // Numbers are decimal or 0x hexadecimal; leading zeros change nothing.
    SimulatorModel padded;
    host::parse_model("variable 0106 1\nvariable 010 2\nevent 0X10 set 0x0A 3\n", "m.txt", padded);
    EXPECT_EQ(padded.variable(106), 1.0);
    EXPECT_EQ(padded.variable(10), 2.0);
    padded.send(16);
    EXPECT_EQ(padded.variable(10), 3.0);

    // Texts for tooltips and the event log: quoted, so '#' and escaped quotes
    // belong to the text and a comment may follow.
    SimulatorModel named;
    host::parse_model(
        "help 0xa439 \"Autothrottle # arm\"  # the switch\n"
        "name 0x10106 \"HDG \\\"heading\\\" \\\\\"\n"
        "help 7 \"\"\n",
        "m.txt", named);
    EXPECT_EQ(named.help_text(0xa439), "Autothrottle # arm");
    EXPECT_EQ(named.event_name(0x10106), "HDG \"heading\" \\");
    EXPECT_EQ(named.help_text(7), "");
    EXPECT_EQ(named.help_text(8), "");        // not named
    EXPECT_EQ(named.event_name(0xa439), "");  // help numbers and events are apart

    // Aliases: a variable may have several; the model then knows it, as it
    // knows a variable it describes or holds a value for, and none else.
    SimulatorModel aliased;
    host::parse_model(
        "alias 65 vertical_speed\nalias 65 vs.fpm\nalias 0x10 _x\nalias 65 vertical_speed\n"
        "describe 7 - \"seven\"\nvariable 8 0\n",
        "m.txt", aliased);
    EXPECT_EQ(aliased.variable_named("vertical_speed"), 65u);
    EXPECT_EQ(aliased.variable_named("vs.fpm"), 65u);
    EXPECT_EQ(aliased.variable_named("_x"), 16u);
    EXPECT_EQ(aliased.variable_named("Vertical_speed"), std::nullopt);  // names are exact
    for (uint32_t id : {65u, 16u, 7u, 8u}) EXPECT_TRUE(aliased.knows(id)) << id;
    for (uint32_t id : {0u, 9u, 66u}) EXPECT_FALSE(aliased.knows(id)) << id;

    SimulatorModel missing;
    try {
        host::load_model_file("/nonexistent/model.txt", missing);
        ADD_FAILURE() << "a missing model file was read";
    } catch (const host::Error& e) {
        EXPECT_EQ(
            host::format_error(e),
            "/nonexistent/model.txt: cannot read the simulator model file: it does not exist");
    }
}

// A reader's slot must give what a lookup gives after every kind of change:
// a value set again, a variable added (the map's nodes are not moved, but the
// slot of a variable not yet set had none), another id read through the same
// slot, and the model assigned or moved, whose values then lie in other nodes.
TEST(SimulatorModel, ReadsThroughASlotFollowEveryChangeOfTheModel) {
    SimulatorModel m;
    host::VariableSlot slot;
    const auto read = [&](uint32_t id) {
        const double through_slot = m.variable(id, slot);
        EXPECT_EQ(through_slot, m.variable(id)) << id;
        return through_slot;
    };
    EXPECT_EQ(read(7), 0.0);  // not set yet
    m.set_variable(7, 1.5);
    EXPECT_EQ(read(7), 1.5);
    m.set_variable(7, 2.5);
    EXPECT_EQ(read(7), 2.5);
    for (uint32_t id = 100; id < 400; ++id) m.set_variable(id, id);  // many nodes added around it
    EXPECT_EQ(read(7), 2.5);
    EXPECT_EQ(read(250), 250.0);  // the same slot, another id
    EXPECT_EQ(read(7), 2.5);

    SimulatorModel other;
    other.set_variable(7, 9.0);
    m = other;  // same address, values in new nodes
    EXPECT_EQ(read(7), 9.0);
    EXPECT_EQ(read(250), 0.0);
    m.set_variable(7, 10.0);
    EXPECT_EQ(read(7), 10.0);
    m = other;  // the same assignment again: the layout of `m` must not repeat
    EXPECT_EQ(read(7), 9.0);

    SimulatorModel moved_into(std::move(m));
    m = SimulatorModel();
    EXPECT_EQ(read(7), 0.0);
    EXPECT_EQ(moved_into.variable(7, slot), 9.0);
    m.set_variable(7, 4.0);
    EXPECT_EQ(read(7), 4.0);
}

}  // namespace
