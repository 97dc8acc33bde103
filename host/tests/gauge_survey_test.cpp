// What inspect tells a designer about each gauge, on the fixture dial: the
// names scripts give its elements, the variables it reads (the free-standing
// one included), their names and units, its clicks, events and help ids; and a
// script written from that survey alone runs and passes.

#include <gtest/gtest.h>

#include "fixture_gauges.h"
#include "gauge_survey.h"
#include "render.h"
#include "script.h"
#include "script_runner.h"
#include "session.h"
#include "session_fixture.h"
#include "text_format.h"

namespace {

using inspect::Node;

// Every test starts with a fresh session that has dial.gau loaded. A test sets variables and the
// model first, then calls survey_of_dial() and checks the Node it returns.
struct SurveyTest : SessionFixture<> {
    // Assigned in SetUp only; a test that calls fresh() again does not renew it.
    host::ModuleId module = 0;
    void SetUp() override {
        fresh();
        module = session->load_module("dial.gau");
    }

    // The gauge runs one cycle before it is surveyed, so the values are those of that cycle, and
    // variables have to be set before this call. The gauge is gone again when the Node is
    // returned, so the survey must be readable without it.
    Node survey_of_dial() {
        const host::GaugeId g = session->place_gauge(module, "Dial");
        session->run_cycles(1);
        Node gauge = inspect::object();
        host::add_gauge_survey(gauge, *session, g);
        session->remove_gauge(g);
        return gauge;
    }
};

const Node& field(const Node& object, const std::string& key,
                  inspect::Shown shown = inspect::Shown::json_only) {
    for (const inspect::Field& f : object.fields) {
        if (f.key == key && (f.shown == shown || f.shown == inspect::Shown::both)) return f.value;
    }
    ADD_FAILURE() << "no field " << key;
    static const Node missing;
    return missing;
}

// Takes the integer member without looking at the node's kind, so it is only meant for lists of
// integers. An empty list gives an empty vector, which is what elements without variables expect.
std::vector<int64_t> integers(const Node& list) {
    std::vector<int64_t> out;
    for (const Node& n : list.items) out.push_back(n.integer);
    return out;
}

TEST(ScriptElementName, QuotesNamesAScriptWouldSplit) {
    const struct {
        const char* gauge;
        size_t index;
        const char* name;
    } cases[] = {
        {"talvik", 6, "talvik#6"},
        {"ITT1_Indicator", 2, "ITT1_Indicator#2"},
        {"ZEL10 Autopilot Panel", 1, "\"ZEL10 Autopilot Panel\"#1"},
        {"a,b", 1, "\"a,b\"#1"},
        {"x=1", 3, "\"x=1\"#3"},
        {"say \"hi\"", 1, "\"say \\\"hi\\\"\"#1"},
        {"back\\slash", 1, "\"back\\\\slash\"#1"},
        {"", 1, "\"\"#1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::script_element_name(c.gauge, c.index), c.name) << c.gauge;
}

TEST_F(SurveyTest, EveryElementWithItsScriptNameKindVariablesAndValue) {
    session->set_variable(10, 50.0);
    session->set_variable(11, 3.0);
    fixture::record().icon_result = 1.0;
    const Node gauge = survey_of_dial();
    const Node& rows = field(gauge, "script_elements");
    const struct {
        int64_t element;
        const char* script;  // null: no expectation checks the kind
        const char* kind;
        std::vector<int64_t> source_var;
    } expected[] = {
        {1, nullptr, "static_image", {}},  {2, "Dial#1", "needle", {10}}, {3, "Dial#1", "icon", {}},
        {4, "Dial#1", "string", {11, 12}}, {5, "Dial#2", "string", {}},
    };
    ASSERT_EQ(rows.items.size(), std::size(expected));
    for (size_t i = 0; i < rows.items.size(); ++i) {
        SCOPED_TRACE(i);
        const Node& row = rows.items[i];
        EXPECT_EQ(field(row, "element").integer, expected[i].element);
        const Node& script = field(row, "script");
        if (expected[i].script == nullptr) {
            EXPECT_EQ(script.kind, Node::Kind::none);
        } else {
            EXPECT_EQ(script.text, expected[i].script);
        }
        EXPECT_EQ(field(row, "kind").text, expected[i].kind);
        EXPECT_EQ(integers(field(row, "source_var")), expected[i].source_var);
    }
    // Current values after the one cycle.
    EXPECT_EQ(field(rows.items[2], "picture").integer, 1);
    EXPECT_EQ(field(rows.items[3], "text").text, "AB");
    EXPECT_EQ(field(rows.items[3], "value").real, 3.0);
    EXPECT_EQ(field(rows.items[1], "value").real, 50.0);
    EXPECT_EQ(field(rows.items[1], "degrees").kind, Node::Kind::real);
    EXPECT_EQ(field(rows.items[3], "shows", inspect::Shown::text_only).text, "\"AB\"");
}

TEST_F(SurveyTest, VariablesReadIncludeTheLookedUpOneWithNamesAndUnits) {
    host::parse_model("describe 10 ft/min \"climb rate\"\ndescribe 12 flag \"power\"\n", "m.txt",
                      session->model());
    session->set_variable(12, 1.0);
    const Node gauge = survey_of_dial();
    const Node& rows = field(gauge, "variables_read");
    const struct {
        int64_t id;
        const char* read_by;
        std::vector<std::string> read_by_json;
        const char* name;  // null: the model names none
        const char* unit;
        double value;
    } expected[] = {
        {10, "#2, lookup_var", {"#2", "lookup_var"}, "climb rate", "ft/min", 0.0},
        {11, "#4", {"#4"}, nullptr, nullptr, 0.0},
        {12, "#4", {"#4"}, "power", "flag", 1.0},
    };
    ASSERT_EQ(rows.items.size(), std::size(expected));
    for (size_t i = 0; i < rows.items.size(); ++i) {
        SCOPED_TRACE(i);
        const Node& row = rows.items[i];
        EXPECT_EQ(field(row, "id").integer, expected[i].id);
        EXPECT_EQ(field(row, "read_by", inspect::Shown::text_only).text, expected[i].read_by);
        std::vector<std::string> read_by_json;
        for (const Node& n : field(row, "read_by").items) read_by_json.push_back(n.text);
        EXPECT_EQ(read_by_json, expected[i].read_by_json);
        EXPECT_EQ(field(row, "value").real, expected[i].value);
        if (expected[i].name == nullptr) {
            EXPECT_EQ(field(row, "name").kind, Node::Kind::none);
            EXPECT_EQ(field(row, "unit").kind, Node::Kind::none);
        } else {
            EXPECT_EQ(field(row, "name").text, expected[i].name);
            EXPECT_EQ(field(row, "unit").text, expected[i].unit);
        }
    }
}

// The dial's needle lists failure 5, its icon 6, its first text 6 and 5.
TEST_F(SurveyTest, FailuresListedWithTheElementsAndTheModelsNames) {
    host::parse_model("failure 5 \"dial power\"\n", "m.txt", session->model());
    const Node gauge = survey_of_dial();
    const Node& rows = field(gauge, "failures_listed");
    ASSERT_EQ(rows.items.size(), 2u);
    EXPECT_EQ(field(rows.items[0], "key").integer, 5);
    EXPECT_EQ(field(rows.items[0], "listed_by", inspect::Shown::text_only).text, "#2, #4");
    EXPECT_EQ(field(rows.items[0], "name").text, "dial power");
    EXPECT_EQ(field(rows.items[1], "key").integer, 6);
    EXPECT_EQ(field(rows.items[1], "listed_by", inspect::Shown::text_only).text, "#3, #4");
    EXPECT_EQ(field(rows.items[1], "name").kind, Node::Kind::none);
}

TEST_F(SurveyTest, ClicksEventsAndHelpIds) {
    // Names the event that the first click area sends; the name is expected on that click's row
    // below.
    host::parse_model("name 0x10106 \"HDG\"\n", "m.txt", session->model());
    const Node gauge = survey_of_dial();
    // The child with mouse_flags 0 takes no click, so its event is never sent.
    const Node& events = field(gauge, "events_sent");
    ASSERT_EQ(events.items.size(), 1u);
    EXPECT_EQ(events.items[0].integer, 0x10106);
    const Node& help = field(gauge, "help_ids");
    ASSERT_EQ(help.items.size(), 1u);
    EXPECT_EQ(help.items[0].integer, 7);
    const Node& clicks = field(gauge, "clicks");
    const char* what[] = {"sends 0x10106", "calls its mouse function", "nothing (mouse_flags 0)"};
    ASSERT_EQ(clicks.items.size(), std::size(what));
    for (size_t i = 0; i < std::size(what); ++i) {
        EXPECT_EQ(field(clicks.items[i], "click", inspect::Shown::text_only).text, what[i]);
        // The three areas start at x 0, 10 and 20, so the box shows that each row describes the
        // right one.
        EXPECT_EQ(field(field(clicks.items[i], "box"), "x").integer, static_cast<int64_t>(i * 10));
    }
    // Named where the click sends an event the model names.
    EXPECT_EQ(field(clicks.items[0], "name").text, "HDG");
    EXPECT_EQ(field(clicks.items[1], "name").kind, Node::Kind::none);
    EXPECT_EQ(field(clicks.items[2], "name").kind, Node::Kind::none);
    EXPECT_TRUE(field(clicks.items[1], "mouse_function").boolean);
    EXPECT_EQ(field(clicks.items[2], "event_id").kind, Node::Kind::none);
}

// A script written from the survey alone, one expectation for every element a
// script can name, passes; one wrong value in it fails at its line.
TEST_F(SurveyTest, ScriptWrittenFromTheSurveyPasses) {
    session->set_variable(10, 25.0);
    const Node gauge = survey_of_dial();
    std::string script = "gauge dial!Dial at 0,0\ncycles 1\n";
    int expectations = 0;
    for (const Node& row : field(gauge, "script_elements").items) {
        const Node& name = field(row, "script");
        if (name.kind == Node::Kind::none) continue;
        const std::string kind = field(row, "kind").text;
        if (kind == "string") {
            script += "expect text " + name.text + " = " +
                      host::in_quotes(field(row, "text").text) + "\n";
        } else if (kind == "icon") {
            const Node& picture = field(row, "picture");
            script += "expect picture " + name.text + " = " +
                      (picture.kind == Node::Kind::none ? std::string("none")
                                                        : std::to_string(picture.integer)) +
                      "\n";
        } else {
            script += "expect needle " + name.text + " = " +
                      host::format_double(field(row, "value").real) + "\n";
            script += "expect angle " + name.text + " = " +
                      host::format_double(field(row, "degrees").real) + "\n";
        }
        ++expectations;
    }
    EXPECT_EQ(expectations, 4);
    fresh();
    session->set_variable(10, 25.0);
    const designer::Script parsed = designer::parse_script(script, "survey.script");
    // The error the run ends with, "" when it runs through.
    const auto run = [&] {
        try {
            host::run_script(*session, parsed, "survey.script", ".", {});
        } catch (const host::Error& e) {
            EXPECT_EQ(e.exit_code, host::EXIT_FAILED);
            return host::format_error(e);
        }
        return std::string();
    };
    const std::string passed = run();
    EXPECT_EQ(passed, "") << script;

    fresh();
    session->set_variable(10, 26.0);  // the needle moves off the surveyed value
    const std::string failed = run();
    EXPECT_NE(failed.find("survey.script:"), std::string::npos) << failed;
}

}  // namespace
