// The window pictures drawn from each gauge's kept, resampled picture are the
// pictures drawn from scratch, whatever changed the gauges' images in between:
// random runs of cycles, variable and failure changes, clicks, new texts and
// modules loaded again (their gauges put back, moved, resized or left off),
// drawn at scales 1, 2 and 3 at random moments. Also what a gauge's image
// tells about its changes.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fixture_gauges.h"
#include "kept_picture.h"
#include "panel.h"
#include "panel_config.h"
#include "resample.h"
#include "session.h"
#include "session_fixture.h"

namespace {

struct KeptPictureTest : SessionFixture<> {};

// The window of a panel.cfg text on the panel.
void add_window(host::Panel& panel, const char* text) {
    panel.add_config(designer::parse_panel_config(text, "panel.cfg"), "panel.cfg");
}

// Texts the fixture's string elements are given.
const char* const TEXTS[] = {"AB", "W8", "", "1234567", "i"};

// The window as it stands, every gauge resampled afresh onto a new picture.
host::Image from_scratch(const host::Panel& panel, const host::Session& s,
                         const host::PanelWindow& w, int k) {
    const designer::PixelSize size = panel.image_size(w);
    host::Image picture(size.width * k, size.height * k, w.background);
    for (const host::PlacedGauge& g : w.gauges) {
        draw_resampled(picture, s.gauge_image(g.id), g.rect.x * k, g.rect.y * k,
                       host::nearest_axis(g.rect.width * k, g.bitmap.width),
                       host::nearest_axis(g.rect.height * k, g.bitmap.height), picture.bounds());
    }
    return picture;
}

// Where two pictures first differ, "" when they are the same.
std::string first_difference(const host::Image& got, const host::Image& want) {
    if (got.width != want.width || got.height != want.height) {
        return "size " + std::to_string(got.width) + " x " + std::to_string(got.height) +
               ", expected " + std::to_string(want.width) + " x " + std::to_string(want.height);
    }
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            if (!(got.at(x, y) == want.at(x, y)))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

TEST_F(KeptPictureTest, KeptPicturesComposeTheWindowDrawnFromScratchAfterAnyChange) {
    // Shrunk (area averaged), enlarged and unscaled, overlapping, over a colour.
    const char* text =
        "[Window00]\nbackground_color=10,20,30\n"
        "gauge00=dial!Dial, 0, 0, 27\ngauge01=shared!Shared, 20, 5, 47\ngauge02=shared!Second, 60, "
        "3, 30\n";
    host::Panel panel(*session, "");
    add_window(panel, text);
    std::mt19937 random(13);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    bool failing[2] = {false, false};
    std::vector<host::TakenOffGauge> taken_off;  // off the panel until their module's next load
    host::Image drawn;
    for (int step = 0; step < 600; ++step) {
        const host::PanelWindow& w = panel.windows().front();
        std::string what;
        switch (pick(8)) {
            case 0:
                session->set_variable(10, pick(200) - 50);
                what = "needle moved";
                break;
            case 1:
                session->set_variable(static_cast<uint32_t>(11 + pick(2)), pick(100));
                rec().text = TEXTS[pick(5)];
                what = "text changed";
                break;
            case 2:
                rec().icon_result = pick(3);
                what = "icon changed";
                break;
            case 3: {
                const int f = pick(2);
                failing[f] = !failing[f];
                session->set_failure(static_cast<uint32_t>(5 + f), failing[f]);
                what = "failure switched";
                break;
            }
            case 4: {
                const designer::PixelSize size = panel.image_size(w);
                if (size.width == 0 || size.height == 0) break;  // every gauge is off
                const auto [x, y] = panel.session_point(w, {pick(size.width), pick(size.height)});
                session->click(x, y);
                what = "click";
                break;
            }
            case 5: {
                // As a hot reload does: the module's gauges come back where they
                // were, elsewhere, at another size, or not until a later step.
                const std::string module = pick(2) == 0 ? "dial" : "shared";
                std::vector<host::TakenOffGauge> taken = panel.take_off_module(module);
                for (const host::TakenOffGauge& t : taken_off) {
                    if (t.placement.module == module) taken.push_back(t);
                }
                std::erase_if(taken_off, [&](const host::TakenOffGauge& t) {
                    return t.placement.module == module;
                });
                const int how = pick(4);
                static const char* const HOW[] = {"in place", "moved", "resized", "removed"};
                what = "module " + module + " loaded again, its gauges " + HOW[how];
                if (how == 3) {
                    taken_off.insert(taken_off.end(), taken.begin(), taken.end());
                    break;
                }
                for (host::TakenOffGauge t : taken) {
                    if (how == 1) {
                        t.placement.x += pick(21) - 10;
                        t.placement.y += pick(21) - 10;
                    } else if (how == 2) {
                        t.placement.width = 10 + pick(50);
                        if (pick(2) == 0) t.placement.height = 10 + pick(50);
                    }
                    panel.place(t.window, t.placement, "panel.cfg", t.index);
                }
                break;
            }
            case 6:
                what = "steady";
                break;
            default:
                what = "no cycle";
                break;
        }
        if (what != "no cycle") session->run_cycles(1);
        for (int k = 1; k <= 3; ++k) {
            if (pick(2) == 0) continue;  // changes pile up until this scale is drawn
            SCOPED_TRACE("step " + std::to_string(step) + " (" + what + "), scale " +
                         std::to_string(k));
            const host::PanelWindow& now = panel.windows().front();
            // The window's areas drawn over a picture of it leave the kept
            // window as it was.
            if (k == 1 && pick(4) == 0) (void)panel.draw(now, true);
            panel.draw_scaled(now, k, drawn);
            ASSERT_EQ(first_difference(drawn, from_scratch(panel, *session, now, k)), "");
            if (pick(8) == 0) {
                // A copy of the window, not the panel's own, is put together whole.
                const host::PanelWindow copy = now;
                host::Image of_copy;
                panel.draw_scaled(copy, k, of_copy);
                ASSERT_EQ(first_difference(of_copy, from_scratch(panel, *session, now, k)), "");
            }
            if (k == 1) {
                host::Image layered;
                draw_layers(panel.layers(now), layered);
                ASSERT_EQ(first_difference(drawn, layered), "");
                ASSERT_EQ(first_difference(panel.draw(now, false), layered), "");
            }
        }
    }
}

// Several gauges changed by one cycle, overlapping, over no background: the
// window is put together again wherever any of them changed.
TEST_F(KeptPictureTest, EveryGaugeChangedInACycleIsPutTogetherAgain) {
    const char* text =
        "[Window00]\n"
        "gauge00=dial!Dial, 0, 0, 27\ngauge01=shared!Shared, 10, 5, 47\ngauge02=shared!Second, 30, "
        "3, 30\n";
    host::Panel panel(*session, "");
    add_window(panel, text);
    host::Image drawn;
    for (int step = 0; step < 40; ++step) {
        session->set_variable(10, (step * 37) % 200 - 50);
        session->set_variable(20, step * 13 % 90);
        session->set_variable(21, 90 - step * 29 % 90);
        session->set_variable(22, step * 11 % 1000);
        session->set_variable(static_cast<uint32_t>(11 + step % 2), step * 7 % 100);
        rec().text = TEXTS[step % 5];
        rec().icon_result = step % 3;
        session->set_failure(5, step % 4 == 1);
        session->run_cycles(1);
        for (int k = 1; k <= 2; ++k) {
            SCOPED_TRACE("step " + std::to_string(step) + ", scale " + std::to_string(k));
            const host::PanelWindow& w = panel.windows().front();
            panel.draw_scaled(w, k, drawn);
            ASSERT_EQ(first_difference(drawn, from_scratch(panel, *session, w, k)), "");
        }
    }
}

TEST_F(KeptPictureTest, AGaugeImageTellsWhatChangedSinceAGeneration) {
    const host::ModuleId dial = session->load_module("dial.gau");
    const host::GaugeId g = session->place_gauge(dial, "Dial");
    session->run_cycles(1);
    const uint64_t first = session->gauge_image_generation(g);
    session->run_cycles(1);
    EXPECT_EQ(session->gauge_image_generation(g), first) << "a steady cycle changed nothing";
    EXPECT_EQ(session->gauge_image_changed_since(g, first), host::Rect{});
    session->set_variable(10, 80);
    session->run_cycles(1);
    const uint64_t moved = session->gauge_image_generation(g);
    EXPECT_NE(moved, first);
    const std::optional<host::Rect> changed = session->gauge_image_changed_since(g, first);
    ASSERT_TRUE(changed.has_value());
    EXPECT_FALSE(changed->empty());
    EXPECT_EQ(session->gauge_image_changed_since(g, moved), host::Rect{});
    // A generation the image never had, or one of another gauge, is unknown.
    const host::GaugeId other = session->place_gauge(session->load_module("shared.gau"), "Shared");
    session->run_cycles(1);
    EXPECT_FALSE(
        session->gauge_image_changed_since(g, session->gauge_image_generation(other)).has_value());
    EXPECT_FALSE(session->gauge_image_changed_since(g, 0).has_value());
    // Changes long ago are forgotten: all of the image may have changed.
    const uint64_t before = session->gauge_image_generation(g);
    for (int i = 0; i < 200; ++i) {
        session->set_variable(10, i % 2 == 0 ? 10 : 90);
        session->run_cycles(1);
    }
    EXPECT_FALSE(session->gauge_image_changed_since(g, before).has_value());
}

TEST(DrawnReach, TheDrawnPixelsWhoseTapsTouchTheSourceSpan) {
    const struct {
        int drawn, own, from, count;
        std::pair<int, int> reach;
    } cases[] = {
        {40, 40, 5, 3, {5, 8}},    // unscaled: the same pixels
        {80, 40, 5, 3, {10, 16}},  // doubled
        {20, 40, 5, 3, {2, 4}},    // halved: source 4-5 and 6-7 make drawn 2 and 3
        {27, 40, 0, 1, {0, 1}},   {27, 40, 39, 1, {26, 27}},
        {27, 40, 40, 5, {0, 0}},  // off the source
        {27, 40, 0, 0, {0, 0}},   // nothing changed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.drawn) + " of " + std::to_string(c.own) + ", from " +
                     std::to_string(c.from));
        EXPECT_EQ(host::drawn_reach(host::nearest_axis(c.drawn, c.own), c.from, c.count), c.reach);
    }
}

}  // namespace
