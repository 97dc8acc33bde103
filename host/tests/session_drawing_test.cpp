// What the host draws for the fixture gauges: pixels of the gauge image.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "bitmap_bytes.h"
#include "fixture_gauges.h"
#include "session.h"
#include "session_fixture.h"

namespace {

using host::Image;
using host::opaque;
using host::Pixel;
using host::Session;

struct DrawingTest : SessionFixture<> {
    void SetUp() override { fresh(liberation_fonts_only()); }
    host::GaugeId dial() { return session->place_gauge(session->load_module("dial.gau"), "Dial"); }
};

bool whitish(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }

TEST_F(DrawingTest, NeedleOverFaceWithItsBlackBorderLeftOut) {
    const auto g = dial();
    session->set_variable(10, 100);  // the last entry: pointing right
    session->run_cycles(1);
    const Image& img = session->gauge_image(g);
    EXPECT_EQ(img.at(38, 38), fixture::DIAL_FACE);
    for (int x : {22, 30, 36}) EXPECT_TRUE(whitish(img.at(x, 20))) << x;
    EXPECT_EQ(img.at(30, 18), fixture::DIAL_FACE);  // the needle's pure black row
    EXPECT_EQ(img.at(30, 22), fixture::DIAL_FACE);
    EXPECT_EQ(img.at(12, 20), fixture::DIAL_FACE);  // behind the pivot

    session->set_variable(10, 75);  // 315 degrees: up and right
    session->run_cycles(1);
    const int d = 8;
    const int x = 20 + static_cast<int>(std::lround(d * std::cos(-std::numbers::pi / 4)));
    const int y = 20 + static_cast<int>(std::lround(d * std::sin(-std::numbers::pi / 4)));
    EXPECT_TRUE(whitish(img.at(x, y)));
    EXPECT_EQ(img.at(30, 20), fixture::DIAL_FACE);  // the old needle is gone
}

TEST_F(DrawingTest, TextIsDrawnInTheFontItsRecordNamesNow) {
    // The record's font name is the module's to change between plots.
    struct RestoreFont {
        char saved[sizeof fixture::dial_text.font_name];
        RestoreFont() { std::memcpy(saved, fixture::dial_text.font_name, sizeof saved); }
        ~RestoreFont() { std::memcpy(fixture::dial_text.font_name, saved, sizeof saved); }
    } restore;
    fixture::record().text = "WM";
    auto g = dial();
    session->run_cycles(1);
    const Image serif = session->gauge_image(g);
    std::strncpy(fixture::dial_text.font_name, "Arial",
                 sizeof fixture::dial_text.font_name);  // sans serif
    for (const char* text : {"MW", "WM"}) {  // a new text, so that the string is drawn again
        fixture::record().text = text;
        session->run_cycles(1);
    }
    const Image renamed = session->gauge_image(g);
    EXPECT_NE(renamed.pixels, serif.pixels);
    session->remove_gauge(g);
    g = session->place_gauge(1, "Dial");
    session->run_cycles(1);
    EXPECT_EQ(session->gauge_image(g).pixels, renamed.pixels);
}

TEST_F(DrawingTest, IncrementalDrawingMatchesAFreshDrawing) {
    auto g = dial();
    fixture::record().icon_result = 1;
    for (double v : {10.0, 90.0, 40.0, 55.0}) {
        session->set_variable(10, v);
        session->run_cycles(1);
    }
    const Image moved = session->gauge_image(g);
    session->remove_gauge(g);
    g = session->place_gauge(1, "Dial");
    session->run_cycles(1);
    EXPECT_EQ(session->gauge_image(g).pixels, moved.pixels);
}

// A module may move its elements, or resize a text's box, between cycles while
// every value stays the same: the next cycle draws them where they are now, as
// a fresh drawing of the same records does. (A needle's pivot is left where it
// is: its scale's directions are worked out from it at install.)
TEST_F(DrawingTest, ElementsMovedWhileTheirValuesStayAreDrawnWhereTheyAreNow) {
    const struct {
        const char* what;
        void (*move)();
    } cases[] = {
        {"needle offset", [] { fixture::dial_needle.header.ofs.y += 2; }},
        {"icon position", [] { fixture::dial_icon.header.position.y -= 4; }},
        {"text position", [] { fixture::dial_text.header.position.x += 5; }},
        {"text box", [] { fixture::dial_text.box_width -= 9; }},
        {"text box height", [] { fixture::dial_text.box_height += 3; }},
    };
    for (const auto& c : cases) {
        fresh(liberation_fonts_only());
        fixture::record().text = "W8";
        fixture::record().icon_result = 1;
        session->set_variable(10, 40);
        auto g = dial();
        session->run_cycles(2);
        const Image before = session->gauge_image(g);
        c.move();
        session->run_cycles(1);
        const Image moved = session->gauge_image(g);
        EXPECT_NE(moved.pixels, before.pixels) << c.what << ": the move shows";
        session->remove_gauge(g);
        g = session->place_gauge(1, "Dial");
        session->run_cycles(1);
        EXPECT_EQ(session->gauge_image(g).pixels, moved.pixels) << c.what;
    }
}

TEST_F(DrawingTest, IconPicturesAndTheHiddenBitAtTheNextDraw) {
    const auto g = dial();
    const Image& img = session->gauge_image(g);
    fixture::record().icon_result = 0;  // an all-black picture: nothing drawn
    session->run_cycles(1);
    EXPECT_EQ(img.at(32, 32), fixture::DIAL_FACE);
    fixture::record().icon_result = 1;
    session->run_cycles(1);
    EXPECT_EQ(img.at(32, 32), fixture::ICON_RED);
    EXPECT_EQ(img.at(36, 36), fixture::DIAL_FACE);  // the 6 x 6 picture ends at 35

    // Hidden between generate and draw: the draw already leaves it out.
    fixture::dial_header.update_routine();
    fixture::dial_header.generate_routine(0);
    fixture::dial_icon.header.image_flags |= IMAGE_HIDDEN;
    fixture::dial_header.draw_routine();
    EXPECT_EQ(img.at(32, 32), fixture::DIAL_FACE);
    fixture::dial_icon.header.image_flags &= ~IMAGE_HIDDEN;
    EXPECT_EQ(fixture::dial_icon.header.image_flags, 0x7u);
    session->run_cycles(1);
    EXPECT_EQ(img.at(32, 32), fixture::ICON_RED);
}

TEST_F(DrawingTest, TextStaysInItsBox) {
    const auto g = dial();
    fixture::record().text = "8888";
    session->run_cycles(1);
    const Image& img = session->gauge_image(g);
    int lit = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const bool in_text_box = x < 20 && y >= 28 && y < 40;
            const bool in_bare_box = x < 10 && y < 8;
            const bool in_needle = y >= 14 && y <= 26;
            if (img.at(x, y).r > 120 && img.at(x, y).b > 120 && !in_needle) {
                EXPECT_TRUE(in_text_box || in_bare_box) << x << "," << y;
                lit += in_text_box;
            }
        }
    }
    EXPECT_GT(lit, 10);
}

TEST_F(DrawingTest, SharedChildListIsDrawnAfterEachNeedle) {
    const auto g = session->place_gauge(session->load_module("shared.gau"), "Shared");
    session->set_variable(20, 10);  // needle A right, through the cover
    session->set_variable(21, 0);   // needle B left, through the cover
    session->run_cycles(1);
    const Image& img = session->gauge_image(g);
    EXPECT_EQ(img.at(14, 15), fixture::COVER_BLUE);
    EXPECT_EQ(img.at(16, 14), fixture::COVER_BLUE);
    EXPECT_TRUE(whitish(img.at(18, 15)));  // past the cover, a needle shows
}

// A module's records may hold any 32-bit position, offset, resource number or
// click box. Far off the gauge they draw and take nothing, and no edge or sum
// worked out from them overflows.
TEST_F(DrawingTest, RecordsAtTheEndsOfTheIntegerRangeStayOffTheGauge) {
    struct Kept {
        ELEMENT_HEADER needle = fixture::dial_needle.header;
        ELEMENT_HEADER icon = fixture::dial_icon.header;
        ELEMENT_HEADER text = fixture::dial_text.header;
        MOUSERECT child = fixture::dial_mouse[1];
        ~Kept() {
            fixture::dial_needle.header = needle;
            fixture::dial_icon.header = icon;
            fixture::dial_text.header = text;
            fixture::dial_mouse[1] = child;
        }
    } kept;
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    fixture::dial_needle.header.position = {hi, lo};
    fixture::dial_needle.header.ofs = {lo, hi};
    fixture::dial_icon.header.position = {hi, hi};
    fixture::dial_icon.header.resource_id = hi;  // its second picture's number wraps
    for (int32_t id : {hi, static_cast<int32_t>(static_cast<uint32_t>(hi) + 3u)}) {
        platform.set_bitmap("dial.gau", id, host_test::dib_solid(6, 6, fixture::ICON_RED));
    }
    fixture::dial_text.header.position = {hi, hi};
    fixture::dial_mouse[1].relative_box = {lo, lo, 10, 10};

    const auto g = dial();
    fixture::record().icon_result = 1;
    fixture::record().text = "8888";
    for (double v : {50.0, 75.0}) {  // the needle turns: its old and new bounds are redrawn
        session->set_variable(10, v);
        session->run_cycles(1);
    }
    const Image& img = session->gauge_image(g);
    for (int y = 8; y < img.height; ++y) {  // below the bare text's box, only the face
        for (int x = 0; x < img.width; ++x)
            ASSERT_EQ(img.at(x, y), fixture::DIAL_FACE) << x << "," << y;
    }
    EXPECT_FALSE(session->click(5, 5));  // the box that starts at -2^31 holds no gauge pixel
    EXPECT_TRUE(session->events_since_last_check().empty());
}

TEST_F(DrawingTest, PanelPlacesAndScalesGauges) {
    session->place_gauge(session->load_module("dial.gau"), "Dial", 10, 5, 0.5);
    session->run_cycles(1);
    const Image panel = session->draw_panel();
    EXPECT_EQ(panel.width, 30);
    EXPECT_EQ(panel.height, 25);
    EXPECT_EQ(panel.at(5, 2).a, 0);
    EXPECT_EQ(panel.at(28, 23), fixture::DIAL_FACE);
}

}  // namespace
