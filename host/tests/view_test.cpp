// The live window's logic without a window, on the fixture modules: which
// variables it lists, how typed values and arrow keys change them, the event
// log, cursors and tooltips, the recorded script and its replay, and hot
// reload from private copies that a build may overwrite.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <fstream>

#include "cycle_pacer.h"
#include "event_log.h"
#include "fixture_gauges.h"
#include "live_panel.h"
#include "module_watch.h"
#include "panel.h"
#include "pointer_hints.h"
#include "scenario_recorder.h"
#include "script.h"
#include "script_runner.h"
#include "session_fixture.h"
#include "view_controls.h"
#include "watched_variables.h"

namespace {

namespace fs = std::filesystem;
using namespace host::view;

// A folder of this test's own, empty at the start.
fs::path fresh_folder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir =
        fs::temp_directory_path() / ("view-test-" + std::to_string(getpid()) + "-" +
                                     info->test_suite_name() + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void write_file(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The fixture modules loaded from real files: a file holding "module" loads as
// the fixture module of its name, anything else is refused as a broken build.
struct FilePlatform : fixture::Platform {
    std::vector<std::string> opened;
    host::OpenedModule open(const std::string& path) override {
        std::ifstream f(path, std::ios::binary);
        std::string content;
        if (!f || !std::getline(f, content))
            throw host::Error{.file = path, .message = "cannot be loaded: no such file"};
        if (content != "module")
            throw host::Error{.file = path, .message = "cannot be loaded: not a DLL"};
        opened.push_back(path);
        return fixture::Platform::open(fs::path(path).filename().string());
    }
};

using ViewTest = SessionFixture<FilePlatform>;

TEST_F(ViewTest, ListsTheElementsVariablesAndTheOnesLookedUp) {
    session.reset();
    fixture::Platform plain;
    session = std::make_unique<host::Session>(plain);
    host::Panel dial_panel(*session, "");
    const size_t w = dial_panel.add_window(std::nullopt, std::nullopt, "t", 1);
    dial_panel.place(w, {.module = "dial", .gauge_name = "Dial", .x = 0, .y = 0, .line = 1}, "t");
    // Before the first cycle only the elements' variables are known; the
    // dial's update routine looks up 10 itself, which its needle names too.
    EXPECT_EQ(watched_variables(*session), (std::vector<uint32_t>{10, 11, 12}));
    dial_panel.place(w, {.module = "shared", .gauge_name = "Shared", .x = 50, .y = 0, .line = 2},
                     "t");
    session->run_cycles(1);
    const std::vector<uint32_t> ids = watched_variables(*session);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 10u), 1);  // named and looked up: once
    EXPECT_NE(std::find(ids.begin(), ids.end(), 22u), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 0u), ids.end());  // 0 names nothing
    // The failure check boxes: the dial's needle lists 5, its icon and text 6 and 5.
    EXPECT_EQ(session->failure_keys(dial_panel.windows()[0].gauges[0].id),
              (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(watched_failures(*session),
              (std::vector<uint32_t>{5, 6}));  // the shared gauges list none
    session.reset();                           // before its platform goes
}

TEST(ViewValues, TypedValuesAndArrowKeys) {
    const struct {
        const char* typed;
        bool good;
        std::optional<uint32_t> id;
        double value;
    } cases[] = {
        {"1700", true, std::nullopt, 1700},  {"  -500.5 ", true, std::nullopt, -500.5},
        {"65=1700", true, 65, 1700},         {" 0x41 = 2e3", true, 65, 2000},
        {"120=-inf", true, 120, -INFINITY},  {"", false, std::nullopt, 0},
        {"=5", false, std::nullopt, 0},      {"65=", false, std::nullopt, 0},
        {"65=fast", false, std::nullopt, 0}, {"-1=5", false, std::nullopt, 0},
        {"1,5", false, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto edit = parse_variable_edit(c.typed);
        ASSERT_EQ(edit.has_value(), c.good);
        if (!c.good) continue;
        EXPECT_EQ(edit->id, c.id);
        EXPECT_EQ(edit->value, c.value);
    }
    EXPECT_EQ(nudged(1700, 1, false), 1701);
    EXPECT_EQ(nudged(1700, -1, true), 1600);
    EXPECT_EQ(nudged(0.25, -1, false), -0.75);
    host::SimulatorModel model;
    model.name_variable(65, {.name = "vertical speed", .unit = "m/s*256"});
    model.name_variable(364, {.name = "power", .unit = ""});
    EXPECT_EQ(variable_line(120, -500, model), "120 = -500");
    EXPECT_EQ(variable_line(65, 0.1, model), "65 = 0.1   vertical speed, m/s*256");
    EXPECT_EQ(variable_line(364, 1, model), "364 = 1   power");
}

TEST(ViewEvents, NewestFirstNamedByTheModelAndBounded) {
    host::SimulatorModel model;
    model.set_event_name(0x10106, "HDG");
    EventLog log(3);
    log.add({0x10106, 0x999}, model);
    EXPECT_EQ(log.newest_first(), (std::deque<std::string>{"0x999", "0x10106 HDG"}));
    log.add({0x1, 0x2}, model);
    EXPECT_EQ(log.newest_first(), (std::deque<std::string>{"0x2", "0x1", "0x999"}));
}

TEST(ViewPointer, CursorShapesAndTooltips) {
    const struct {
        int32_t cursor;
        CursorShape shape;
        // clang-format off
    } cases[] = {
        {-1, CursorShape::arrow},   {0, CursorShape::arrow}, {1, CursorShape::up_arrow},
        {2, CursorShape::up_down},  {5, CursorShape::hand},  {6, CursorShape::cross},
        {99, CursorShape::arrow},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(cursor_shape(c.cursor), c.shape) << c.cursor;
    host::SimulatorModel model;
    model.set_help_text(0xa439, "Autothrottle arm switch");
    EXPECT_EQ(tooltip_text(0xa439, model), "help 0xa439: Autothrottle arm switch");
    EXPECT_EQ(tooltip_text(0xab4e, model), "help 0xab4e");
    EXPECT_EQ(tooltip_text(0, model), "");
}

TEST(ViewControls, ZoomStepsZoomThatFitsAndSnapshotNames) {
    const struct {
        double zoom;
        int direction;
        double next;
    } cases[] = {
        {1, 1, 1.5},   {1, -1, 0.5}, {0.5, -1, 0.5}, {8, 1, 8},
        {1.2, 1, 1.5}, {1.2, -1, 1}, {20, -1, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(next_zoom(c.zoom, c.direction), c.next) << c.zoom << " " << c.direction;

    // The example panel (640 x 350) on a screen with 900 x 700 pixels of room.
    const struct {
        double wanted;
        double fitted;
    } fits[] = {{1, 1}, {1.2, 1.2}, {1.5, 1}, {3, 1}, {0.5, 0.5}};
    for (const auto& c : fits) EXPECT_EQ(zoom_to_fit(c.wanted, 640, 350, 900, 700), c.fitted);
    EXPECT_EQ(zoom_to_fit(2, 640, 350, 1300, 700), 2);  // exactly the room wide
    EXPECT_EQ(zoom_to_fit(2, 640, 350, 1279, 700), 1.5);
    EXPECT_EQ(zoom_to_fit(1, 640, 350, 100, 100), 0.5);  // nothing fits: the smallest step

    const fs::path dir = fresh_folder();
    EXPECT_EQ(numbered_beside(dir / "panel.cfg", ".png"), dir / "panel-view-1.png");
    write_file(dir / "panel-view-1.png", "x");
    EXPECT_EQ(numbered_beside(dir / "panel.cfg", ".png"), dir / "panel-view-2.png");
    EXPECT_EQ(numbered_beside(dir / "panel.cfg", ".script"), dir / "panel-view-1.script");
    fs::remove_all(dir);
}

// What the window does, recorded: the commands in order with the cycles run
// between them, then what the gauges show. Run as a script in a new session it
// passes; with one expectation changed it fails at that line.
TEST(ViewRecorder, RecordedSessionReplaysAndAnEditedExpectationFails) {
    fixture::Platform platform;
    std::string script;
    {
        fixture::reset();
        host::Session s(platform);
        host::Panel panel(s, "");
        const size_t w = panel.add_window(std::nullopt, std::nullopt, "t", 1);
        panel.place(w, {.module = "dial", .gauge_name = "Dial", .x = 0, .y = 0, .line = 1}, "t");
        ScenarioRecorder rec({"gauge \"dial!Dial\" at 0,0"});
        s.run_cycles(2);
        rec.cycles_ran(2);
        s.set_variable(10, 25.5);
        rec.set(10, 25.5);
        s.set_failure(6, true);
        rec.fail(6, true);
        const auto [x, y] = panel.session_point(panel.windows()[0].gauges[0], {5, 5});
        ASSERT_TRUE(s.click(x, y));
        rec.click("Dial", 5, 5);
        s.run_cycles(1);
        rec.cycles_ran(1);
        s.set_failure(6, false);
        rec.fail(6, false);
        s.run_cycles(3);
        rec.cycles_ran(3);
        script = rec.script(s, {{panel.windows()[0].gauges[0].id, "Dial"}});
    }
    const std::string commands =
        "gauge \"dial!Dial\" at 0,0\n"
        "cycles 2\n"
        "set 10 = 25.5\n"
        "fail 6 on\n"
        "click 5,5 in \"Dial\"\n"
        "cycles 1\n"
        "fail 6 off\n"
        "cycles 3\n"
        "# what the gauges show at the end\n";
    ASSERT_EQ(script.substr(0, commands.size()), commands) << script;
    const std::string expectations = script.substr(commands.size());
    EXPECT_NE(expectations.find("expect needle \"Dial\"#1 = 25.5\n"), std::string::npos)
        << expectations;
    EXPECT_NE(expectations.find("expect text \"Dial\"#1 = \"AB\"\n"), std::string::npos)
        << expectations;
    EXPECT_NE(expectations.find("expect picture \"Dial\"#1 = 0\n"), std::string::npos)
        << expectations;

    struct Outcome {
        int exit_code = host::EXIT_DONE;
        std::string error;
    };
    const auto replay = [&](const std::string& text) {
        fixture::reset();
        host::Session s(platform);
        try {
            host::run_script(s, designer::parse_script(text, "rec.script"), "rec.script", ".", {});
        } catch (const host::Error& e) {
            return Outcome{e.exit_code, host::format_error(e)};
        }
        return Outcome{};
    };
    const Outcome green = replay(script);
    EXPECT_EQ(green.exit_code, 0) << green.error << "\n" << script;

    std::string edited = script;
    const std::string needle_line = "expect needle \"Dial\"#1 = 25.5";
    edited.replace(edited.find(needle_line), needle_line.size(), "expect needle \"Dial\"#1 = 26");
    const Outcome red = replay(edited);
    EXPECT_EQ(red.exit_code, 1);
    EXPECT_NE(red.error.find("expected needle"), std::string::npos) << red.error;
}

TEST(ViewRecorder, TextsAreQuotedAsScriptsReadThem) {
    EXPECT_EQ(script_quoted("ZEL10 Autopilot Panel"), "\"ZEL10 Autopilot Panel\"");
    EXPECT_EQ(script_quoted("a \"b\" \\c"), "\"a \\\"b\\\" \\\\c\"");
    const designer::Script parsed = designer::parse_script(
        "expect text " + script_quoted("g \"x\"") + "#1 = " + script_quoted(" \\ \"q\" ") + "\n",
        "q.script");
    const auto& body = parsed.commands.at(0).body;
    const auto& expect = std::get<designer::ExpectText>(body);
    EXPECT_EQ(expect.element.gauge_name, "g \"x\"");
    EXPECT_EQ(expect.text, " \\ \"q\" ");
}

TEST(ViewReload, AChangeIsTakenOnlyOnceTheFileHoldsStill) {
    const fs::path dir = fresh_folder();
    const fs::path a = dir / "a.gau";
    const fs::path b = dir / "b.gau";
    using Files = std::vector<fs::path>;
    write_file(a, "one");
    ModuleWatch watch;
    watch.watch({a, b});
    EXPECT_EQ(watch.settled_changes(), Files{});
    write_file(a, "two, longer");
    EXPECT_EQ(watch.settled_changes(), Files{});   // just written: maybe not finished
    EXPECT_EQ(watch.settled_changes(), Files{a});  // held still: taken
    EXPECT_EQ(watch.settled_changes(), Files{});   // and not again until it changes
    write_file(b, "module");                       // a module that appears
    write_file(a, "three, longer still");
    EXPECT_EQ(watch.settled_changes(), Files{});
    EXPECT_EQ(watch.settled_changes(), (Files{a, b}));
    fs::remove(a);  // and one that goes
    EXPECT_EQ(watch.settled_changes(), Files{});
    EXPECT_EQ(watch.settled_changes(), Files{a});
    watch.watch({b});  // starting over takes the files as they are
    EXPECT_EQ(watch.settled_changes(), Files{});

    EXPECT_FALSE(stamp_of(a).exists);
    EXPECT_FALSE(stamp_of(dir).exists);  // a folder is no module file
    EXPECT_EQ(stamp_of(b).size, 6u);

    // Copies replace older copies; a file that is gone leaves none behind.
    const fs::path copies = dir / "copies";
    copy_files({b}, copies);
    EXPECT_TRUE(fs::exists(copies / "b.gau"));
    write_file(a, "x");
    copy_files({a}, copies);
    fs::remove(a);
    copy_files({a, b}, copies);
    EXPECT_FALSE(fs::exists(copies / "a.gau"));
    EXPECT_EQ(stamp_of(copies / "b.gau").size, 6u);
    // A module's settings file goes with it, and goes when it goes.
    write_file(dir / "b.ini", "[feed]\nport=49000\n");
    copy_files({b}, copies);
    EXPECT_EQ(stamp_of(copies / "b.ini").size, 18u);
    fs::remove(dir / "b.ini");
    copy_files({b}, copies);
    EXPECT_FALSE(fs::exists(copies / "b.ini"));
    EXPECT_TRUE(fs::exists(copies / "b.gau"));
    fs::remove_all(dir);
}

// The panel from private copies. A new build of one module replaces only that
// module's gauges, in their places; a broken build leaves the rest placed and
// an error line; the next good one comes back; the simulator's variables and
// failures stay what they were throughout. A changed panel file builds the
// whole panel again.
TEST_F(ViewTest, HotReloadFromPrivateCopies) {
    session.reset();  // the live panel has sessions of its own
    const fs::path dir = fresh_folder();
    write_file(dir / "dial.gau", "module\n");
    write_file(dir / "shared.gau", "module\n");
    write_file(dir / "panel.cfg",
               "[Window00]\ngauge00=dial!Dial, 0, 0\ngauge01=shared!Shared, 50, 0\n");
    const fs::path private_dir = dir / "private";
    using Files = std::vector<fs::path>;
    const auto settled = [](LivePanel& live) {
        // The first look sees the change, the second that it held still.
        EXPECT_EQ(live.take_changes(), Files{});
        return live.take_changes();
    };
    {
        LivePanel live(platform, {}, {.panel_file = dir / "panel.cfg", .gauges_dir = dir},
                       private_dir);
        host::SimulatorModel start;
        start.set_variable(10, 7);
        live.load(start, {});
        ASSERT_TRUE(live.errors().empty()) << live.errors()[0];
        ASSERT_NE(live.window(), nullptr);
        ASSERT_EQ(live.window()->gauges.size(), 2u);
        // Loaded from the copies, never from the originals.
        for (const std::string& file : platform.opened)
            EXPECT_EQ(fs::path(file).parent_path(), private_dir / "copies");
        EXPECT_EQ(live.session().variable(10), 7);
        const host::Session* first_session = &live.session();
        const host::GaugeId shared = live.window()->gauges[1].id;
        using Ids = std::vector<host::GaugeId>;
        EXPECT_EQ(live.take_new_gauges(), (Ids{live.window()->gauges[0].id, shared}));
        EXPECT_EQ(live.take_new_gauges(), Ids{});
        live.session().set_variable(11, 3);
        live.session().set_failure(6, true);
        live.session().run_cycles(1);
        EXPECT_EQ(live.take_changes(), Files{});

        write_file(dir / "dial.gau", "broken build\n");
        ASSERT_EQ(settled(live), Files{dir / "dial.gau"});
        ASSERT_EQ(live.errors().size(), 1u);
        // Named by the user's file, never by the private copy.
        EXPECT_EQ(live.errors()[0], (dir / "panel.cfg").generic_string() +
                                        ":2: " + (dir / "dial.gau").generic_string() +
                                        ": cannot be loaded: not a DLL");
        ASSERT_EQ(live.window()->gauges.size(), 1u);
        EXPECT_EQ(live.window()->gauges[0].id, shared);  // the other module's gauge untouched
        EXPECT_EQ(live.take_new_gauges(), Ids{});        // nothing new to draw
        live.session().run_cycles(1);                    // and the panel runs on

        write_file(dir / "dial.gau", "module\n");
        ASSERT_EQ(settled(live), Files{dir / "dial.gau"});
        EXPECT_TRUE(live.errors().empty());
        ASSERT_EQ(live.window()->gauges.size(), 2u);
        EXPECT_EQ(live.window()->gauges[0].name, "Dial");  // in its place, under Shared
        EXPECT_EQ(live.window()->gauges[1].id, shared);
        EXPECT_EQ(live.take_new_gauges(), Ids{live.window()->gauges[0].id});  // Dial alone
        EXPECT_EQ(&live.session(), first_session);
        EXPECT_EQ(live.session().variable(10), 7);
        EXPECT_EQ(live.session().variable(11), 3);
        EXPECT_EQ(live.session().failures().count(6), 1u);
        live.session().run_cycles(1);
        EXPECT_EQ(live.session().element(live.window()->gauges[0].id, 1).value, 7);  // the needle

        live.reload();  // R: every module again, each in its place
        ASSERT_EQ(live.window()->gauges.size(), 2u);
        EXPECT_EQ(live.window()->gauges[0].name, "Dial");
        EXPECT_NE(live.window()->gauges[1].id, shared);

        write_file(dir / "panel.cfg", "[Window00]\ngauge00=shared!Shared, 0, 0\n");
        ASSERT_EQ(settled(live), Files{dir / "panel.cfg"});
        ASSERT_EQ(live.window()->gauges.size(), 1u);
        EXPECT_EQ(live.loads(), 2);
        EXPECT_EQ(live.session().variable(11), 3);  // handed on to the new session
        EXPECT_EQ(live.session().failures().count(6), 1u);
    }
    EXPECT_FALSE(fs::exists(private_dir));
    fs::remove_all(dir);
}

// A misspelt module: the message lists what the gauges folder holds.
TEST_F(ViewTest, AnUnknownModuleListsTheGaugesFolder) {
    session.reset();
    const fs::path dir = fresh_folder();
    write_file(dir / "dial.gau", "module\n");
    write_file(dir / "shared.GAU", "module\n");
    write_file(dir / "notes.txt", "not a module\n");
    write_file(dir / "panel.cfg", "[Window00]\ngauge00=dail!Dial, 0, 0\n");
    const std::string shown = dir.generic_string();
    const struct {
        fs::path gauges;
        std::string error;
    } cases[] = {
        {dir, "unknown module \"dail\": there is no " + shown + "/dail.gau; " + shown +
                  " holds \"dial\" and \"shared\""},
        {dir / "none", "unknown module \"dail\": there is no " + shown +
                           "/none/dail.gau (there is no folder " + shown + "/none)"},
    };
    for (const auto& c : cases) {
        LivePanel live(platform, {}, {.panel_file = dir / "panel.cfg", .gauges_dir = c.gauges},
                       dir / "p");
        live.load({}, {});
        ASSERT_EQ(live.errors().size(), 1u);
        EXPECT_EQ(live.errors()[0], shown + "/panel.cfg:2: " + c.error);
    }
    fs::remove_all(dir);
}

TEST_F(ViewTest, OneGaugeAndAMissingWindowOrGauge) {
    session.reset();
    const fs::path dir = fresh_folder();
    write_file(dir / "dial.gau", "module\n");
    {
        LivePanel live(platform, {}, {.module_file = dir / "dial.gau", .gauge_name = "Dial"},
                       dir / "p");
        live.load({}, {});
        ASSERT_TRUE(live.errors().empty()) << live.errors()[0];
        EXPECT_EQ(live.shown_gauges().size(), 1u);
        const auto opening = live.script_opening(dir / "rec.script");
        EXPECT_EQ(opening.back(), "gauge \"dial!Dial\" at 0,0");
    }
    {
        LivePanel live(platform, {}, {.module_file = dir / "dial.gau", .gauge_name = "Dail"},
                       dir / "p");
        live.load({}, {});
        ASSERT_EQ(live.errors().size(), 1u);
        EXPECT_NE(live.errors()[0].find("has no gauge \"Dail\""), std::string::npos)
            << live.errors()[0];
    }
    write_file(dir / "panel.cfg", "[Window01]\ngauge00=dial!Dial, 0, 0\n");
    {
        LivePanel live(platform, {},
                       {.panel_file = dir / "panel.cfg", .gauges_dir = dir, .window = 2},
                       dir / "p");
        live.load({}, {});
        ASSERT_EQ(live.errors().size(), 1u);
        EXPECT_NE(live.errors()[0].find("no window 2"), std::string::npos) << live.errors()[0];
        EXPECT_EQ(live.window(), nullptr);
        const auto opening = live.script_opening(dir / "sub" / "rec.script");
        EXPECT_EQ(opening.back(), "panel \"../panel.cfg\"");
    }
    fs::remove_all(dir);
}

}  // namespace

// The window's timer fires at whole milliseconds, several times a cycle; the
// cycles keep to the rate over a long run, and a stall is not made up in a burst.
TEST(ViewPacing, CyclesKeepTheRateAtTheTimersWholeMilliseconds) {
    struct Case {
        double rate;
        unsigned timer_ms;
    };
    // clang-format off
    const Case cases[] = {
        {60,   4},
        {18,  13},
        {25,  10},
        {1000, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        host::view::CyclePacer pacer(c.rate);
        EXPECT_EQ(pacer.timer_ms(), c.timer_ms) << c.rate;
        int cycles = 0;
        const int fires = 10 * 1000 / static_cast<int>(pacer.timer_ms());
        for (int i = 0; i < fires; ++i) {
            if (pacer.due(i * pacer.timer_ms() / 1000.0)) ++cycles;
        }
        EXPECT_NEAR(cycles, 10 * c.rate, 1) << c.rate << " Hz over 10 s";
    }

    host::view::CyclePacer pacer(60);
    EXPECT_TRUE(pacer.due(5.0));           // the first call starts the schedule
    EXPECT_FALSE(pacer.due(5.0 + 0.016));  // before the period is up
    EXPECT_TRUE(pacer.due(5.0 + 0.017));
    EXPECT_TRUE(pacer.due(7.0));     // two seconds late: one cycle,
    EXPECT_FALSE(pacer.due(7.001));  // not the 119 missed
    EXPECT_TRUE(pacer.due(7.0 + 1.0 / 60));
}
