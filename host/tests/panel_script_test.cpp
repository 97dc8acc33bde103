// Panels and scenario scripts driven natively through the fixture modules:
// every form of gauge line placed and sized, clicks through scaled gauges,
// scripts that pass and fail with their messages, and the click-area overlay.

#include <gtest/gtest.h>

#include <new>
#include <tuple>

#include "area_overlay.h"
#include "fixture_gauges.h"
#include "panel.h"
#include "panel_config.h"
#include "script.h"
#include "script_runner.h"
#include "session.h"
#include "session_fixture.h"

namespace {

using designer::PixelRect;

// How a script ended, as the command line would print it.
struct Outcome {
    int exit_code = host::EXIT_DONE;
    std::string error;  // format_error() of what was thrown; "" when the script ran through
};

template <class Platform>
struct ScriptTest : SessionFixture<Platform> {
    Outcome run(const std::string& text) {
        try {
            host::run_script(*this->session, designer::parse_script(text, "t.script"), "t.script",
                             ".", {});
        } catch (const host::Error& e) {
            return {e.exit_code, host::format_error(e)};
        }
        return {};
    }
};
using PanelTest = ScriptTest<fixture::Platform>;

// No memory left for a module's text buffers, as when the guard's VirtualAlloc fails.
struct NoMemoryForBuffers : fixture::Platform {
    host::ModuleBuffer buffer(size_t) override { throw std::bad_alloc(); }
};
using OutOfMemoryTest = ScriptTest<NoMemoryForBuffers>;

designer::PanelConfig config(const std::string& text) {
    try {
        return designer::parse_panel_config(text, "panel.cfg");
    } catch (const host::Error& e) {
        ADD_FAILURE() << host::format_error(e);
        return {};
    }
}

// The dial (40 x 40) on a line of each form; the click at the window pixel over
// the middle of gauge pixel (15, 5) reaches the callback child, the one over
// (5, 5) sends the event.
TEST_F(PanelTest, EveryFormOfGaugeLineIsPlacedAndSized) {
    const struct {
        const char* line;
        PixelRect rect;
    } cases[] = {
        {"dial!Dial, 10, 20", {10, 20, 40, 40}},
        {"dial!Dial, 10, 20, 80", {10, 20, 80, 80}},
        {"dial!Dial, 10, 20, 30", {10, 20, 30, 30}},
        {"dial!Dial, -5, 0, 80, 20", {-5, 0, 80, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fresh();
        host::Panel panel(*session, "");
        panel.add_config(config(std::string("[Window00]\ngauge00=") + c.line + "\n"), "panel.cfg");
        session->run_cycles(1);
        const host::PanelWindow& w = panel.windows().front();
        ASSERT_EQ(w.gauges.size(), 1u);
        const host::PlacedGauge& g = w.gauges[0];
        EXPECT_EQ(g.rect.x, c.rect.x);
        EXPECT_EQ(g.rect.y, c.rect.y);
        EXPECT_EQ(g.rect.width, c.rect.width);
        EXPECT_EQ(g.rect.height, c.rect.height);
        const host::Image picture = panel.draw(w, false);
        EXPECT_EQ(picture.width, c.rect.x + c.rect.width);
        EXPECT_EQ(picture.height, c.rect.y + c.rect.height);
        EXPECT_EQ(picture.at(picture.width - 1, picture.height - 1), fixture::DIAL_FACE);

        const auto over = [&](int gx, int gy) {
            const auto p = designer::gauge_to_window({gx, gy}, g.rect, g.bitmap);
            return panel.session_point(w, p);
        };
        auto [ex, ey] = over(5, 5);
        EXPECT_TRUE(session->click(ex, ey));
        EXPECT_EQ(session->events_since_last_check(), (std::vector<uint32_t>{0x10106}));
        auto [cx, cy] = over(15, 5);
        session->click(cx, cy);
        EXPECT_EQ(fixture::record().mouse_calls.size(), 1u);
        EXPECT_EQ(session->at_point(cx, cy).x, 15);
    }
}

// The window picture at 1 to 4 times the dial's size (and two other sizes that
// enlarge) against the per-pixel mapping clicks use: each window pixel shows
// the gauge pixel under its centre, drawn over the gauge placed before it.
TEST_F(PanelTest, EnlargedGaugesShowThePixelUnderEachWindowPixelsCentre) {
    const char* lines[] = {"dial!Dial, 3, 2, 40", "dial!Dial, 3, 2, 80", "dial!Dial, 3, 2, 120",
                           "dial!Dial, 0, 0, 160", "dial!Dial, 5, 1, 57, 133"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        fresh();
        host::Panel panel(*session, "");
        panel.add_config(config(std::string("[Window00]\ngauge00=") + line + "\n"), "panel.cfg");
        fixture::record().text = "W8";
        session->run_cycles(1);
        const host::PanelWindow& w = panel.windows().front();
        const host::PlacedGauge& g = w.gauges[0];
        const host::Image& own = session->gauge_image(g.id);
        const host::Image picture = panel.draw(w, false);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                host::Pixel want{};
                if (const auto p = designer::window_to_gauge({x, y}, g.rect, g.bitmap))
                    host::blend_over(want, own.at(p->x, p->y));
                ASSERT_EQ(picture.at(x, y), want) << x << "," << y;
            }
        }
    }
}

TEST_F(PanelTest, UnknownModuleOrGaugeNamesTheFileAndLine) {
    host::Panel panel(*session, "");
    try {
        panel.add_config(config("[Window00]\ngauge00=dial!Dial, 0, 0\n\ngauge01=dial!Dail, 0, 0\n"),
                         "panel.cfg");
        FAIL() << "no error";
    } catch (const host::Error& e) {
        EXPECT_EQ(host::format_error(e).rfind("panel.cfg:4: dial.gau has no gauge \"Dail\"", 0), 0u)
            << host::format_error(e);
    }
    try {
        panel.add_config(config("[Window01]\ngauge00=nope!Dial, 0, 0\n"), "panel.cfg");
        FAIL() << "no error";
    } catch (const host::Error& e) {
        // Then what the working folder holds, which tests running beside this one write
        // into and empty again: some modules, or none.
        const std::string text = host::format_error(e);
        EXPECT_EQ(text.rfind("panel.cfg:2: unknown module \"nope\": there is no nope.gau", 0), 0u)
            << text;
        EXPECT_NE(text.find("the working folder holds"), std::string::npos) << text;
    }
}

TEST_F(PanelTest, APlacementMadeInCodeOpensNothingOutsideTheGaugesFolder) {
    host::Panel panel(*session, "gauges");
    const size_t window = panel.add_window(std::nullopt, std::nullopt, "t.script", 1);
    designer::GaugePlacement placement{
        .module = "../dial", .gauge_name = "Dial", .x = 0, .y = 0, .line = 3};
    try {
        panel.place(window, placement, "t.script");
        FAIL() << "placed";
    } catch (const host::Error& e) {
        EXPECT_EQ(host::format_error(e),
                  "t.script:3: expected a module name without folders, found \"../dial\"");
    }
}

TEST_F(PanelTest, ScriptThatPassesThenOneThatFailsAtItsLine) {
    const std::string placed =
        "gauge dial!Dial at 0,0 size 80,80\n"
        "set 10 = 25\n"
        "cycles 1\n";
    EXPECT_EQ(run(placed + "expect cursor 5,5 in Dial = 5\n"
                           "expect cursor 12,12 = 5\n"  // window pixel 12 is gauge pixel 6
                           "expect help 70,70 = 7\n"
                           "click 12,12\n"
                           "click 5,5 in Dial\n"
                           "expect events 0x10106 0x10106\n"
                           "expect events none\n"
                           "click 25,5 in Dial\n"  // mouse_flags 0: takes no click
                           "expect events none\n"
                           "expect var 10 = 25\n")
                  .error,
              "");
    fresh();
    const Outcome failed = run(placed + "click 45,5 in Dial\nexpect events 0x999\n");
    EXPECT_EQ(failed.exit_code, host::EXIT_FAILED);
    EXPECT_EQ(failed.error, "t.script:5: expected events 0x999, found none");
}

TEST_F(PanelTest, ScriptErrorsOfUseNameTheLine) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"cycles 1\nclick 1,1\n", "t.script:2: no window yet: place a gauge or load a panel first"},
        {"gauge dial!Dial at 0,0\nexpect text Dial#9 = \"x\"\n",
         "t.script:2: gauge \"Dial\" has 2 texts, so no #9"},
        {"gauge dial!Dial at 0,0\nexpect picture Other#1 = 1\n",
         "t.script:2: no gauge \"Other\" is placed"},
        {"gauge dial!Dial at 0,0\nsnapshot x.png window 4\n",
         "t.script:2: the panel has no window 4"},
    };
    for (const auto& c : cases) {
        fresh();
        EXPECT_EQ(run(c.script).error, c.error);
    }
}

// Running out of memory is said as it is, at the command that ran into it: not
// blamed on pictures, which are refused by size before they are allocated.
TEST_F(OutOfMemoryTest, RunningOutIsNotEnoughMemoryAtTheScriptLine) {
    const Outcome out = run("cycles 1\ngauge dial!Dial at 0,0\n");
    EXPECT_EQ(out.exit_code, host::EXIT_FAILED);
    EXPECT_EQ(out.error, "t.script:2: element_list_install: not enough memory");
}

// A text that is not drawn shows nothing, whether its element is hidden or a
// failure blanks it: a check for its words must fail on either.
TEST_F(PanelTest, ATextNotDrawnShowsNothing) {
    const struct {
        const char* how;
        bool hidden;
        const char* failure;  // a script line, or ""
        const char* error;    // "" passes
    } cases[] = {
        {"drawn", false, "", ""},
        {"hidden", true, "", "t.script:3: expected text \"AB\", found \"\""},
        {"blanked by failure 6", false, "fail 6 on\n",
         "t.script:4: expected text \"AB\", found \"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        fresh();
        if (c.hidden) fixture::dial_text.header.image_flags |= IMAGE_HIDDEN;
        EXPECT_EQ(run(std::string("gauge dial!Dial at 0,0\n") + c.failure +
                      "cycles 1\nexpect text Dial#1 = \"AB\"\n")
                      .error,
                  c.error);
    }
}

TEST(AreaOverlay, LabelsAndOutlinesFollowTheScale) {
    EXPECT_EQ(host::area_label(fixture::dial_mouse[1]), "0x10106");
    EXPECT_EQ(host::area_label(fixture::dial_mouse[2]), "fn");
    EXPECT_EQ(host::area_label(fixture::dial_mouse[0]), "?0x7");
    const host::Rect r =
        host::area_on_picture({10, 0, 10, 10}, {.x = 5, .y = 0, .scale_x = 2, .scale_y = 0.5});
    EXPECT_EQ(r, (host::Rect{25, 0, 20, 5}));
}

// A module may name a box of any size: its rectangle stays in range, and only
// what the clip shows of its outline is drawn.
TEST(AreaOverlay, BoxesOfAnySizeAreOutlinedWhereTheyShow) {
    const MOUSE_BOX huge = {1, 1, INT32_MAX, INT32_MAX};
    const host::Rect r = host::area_on_picture(huge, {.scale_x = 4, .scale_y = 4});
    EXPECT_EQ(r.x, 4);
    EXPECT_GT(r.width, 1 << 28);
    MOUSERECT record = fixture::dial_mouse[1];
    record.relative_box = huge;
    host::Image picture(16, 16);
    host::draw_mouse_areas(picture, {host::MouseArea{huge, &record, 0}},
                           {.scale_x = 4, .scale_y = 4}, picture.bounds());
    // Its left and top edges show; the others lie far outside.
    for (int i = 4; i < 16; ++i) {
        EXPECT_EQ(picture.at(4, i), host::AREA_CHILD) << i;
        EXPECT_EQ(picture.at(i, 4), host::AREA_CHILD) << i;
    }
}

TEST_F(PanelTest, OverlayOutlinesEveryRegisteredRectangle) {
    host::Panel panel(*session, "");
    panel.add_config(config("[Window00]\ngauge00=dial!Dial, 0, 0, 80, 80\n"), "panel.cfg");
    session->run_cycles(1);
    const host::Image plain = panel.draw(panel.windows()[0], false);
    const host::Image areas = panel.draw(panel.windows()[0], true);
    // The event child (0, 0, 10, 10) drawn at twice the size: its right edge is column 19.
    EXPECT_EQ(areas.at(19, 10), host::AREA_CHILD);
    EXPECT_EQ(areas.at(10, 19), host::AREA_CHILD);
    EXPECT_EQ(areas.at(45, 19), host::AREA_INERT);   // the child without mouse_flags
    EXPECT_EQ(areas.at(79, 40), host::AREA_PARENT);  // the whole-gauge parent
    EXPECT_EQ(areas.at(10, 14), plain.at(10, 14));   // inside, beside the label
}

}  // namespace

namespace {

// Progress is told before each command, with the commands run before it and
// its line, and now and then during a long cycles command.
TEST_F(PanelTest, ProgressIsToldBeforeEachCommandAndDuringLongCycles) {
    std::vector<std::tuple<size_t, size_t, int>> told;
    host::ScriptOptions options;
    options.progress = [&](size_t done, size_t total, int line) {
        told.emplace_back(done, total, line);
    };
    host::run_script(
        *session,
        designer::parse_script("gauge dial!Dial at 0,0\n\ncycles 200\nset 1 = 2\n", "t.script"),
        "t.script", ".", options);
    const std::vector<std::tuple<size_t, size_t, int>> expected = {
        {0, 3, 1}, {1, 3, 3}, {1, 3, 3}, {1, 3, 3}, {1, 3, 3}, {2, 3, 4},
    };
    EXPECT_EQ(told, expected);
}

}  // namespace
