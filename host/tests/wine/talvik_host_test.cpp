// The annunciator strip through the host, from the shipped talvik.gau: the mode
// words with their variables, the readouts, the colours the texts are drawn in,
// the failures that blank them, and that it takes no clicks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "dib.h"
#include "shipped_module.h"

namespace {

using host_test::element_at;
using host_test::ShippedModule;

host::Image strip_bitmap(ShippedModule& m) { return host_test::shipped_bitmap(m, "talvik", 1000); }

// The right and bottom edges are exclusive: a box at 50,16 of 34 x 20 holds x 50 to 83 and y 16 to
// 35.
bool inside(const host::Rect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// The places where `a` and `b` differ: whether any lies inside `box`, and
// whether any lies outside it.
struct Difference {
    bool inside = false;
    bool outside = false;
};

// Walks the size of `a`, so `b` must be at least as large. Equal images leave both flags false.
Difference difference(const host::Image& a, const host::Image& b, const host::Rect& box) {
    Difference d;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            (inside(box, x, y) ? d.inside : d.outside) = true;
        }
    }
    return d;
}

// A fresh session for each test. The members are initialised in the order they are declared, which
// matters because placing the gauge and reading the bitmap both need `m`.
struct Strip {
    ShippedModule m{"talvik"};
    host::GaugeId g = m.place("talvik");
    host::Image background = strip_bitmap(m);

    // Every variable the strip reads at 0, then `values`, then one cycle.
    void show(const std::map<uint32_t, double>& values) {
        // Zeroing first keeps a value from an earlier show() out of this one; the entries of
        // `values` then overwrite their zeros before the single cycle runs.
        for (uint32_t id : {103u, 105u, 106u, 108u, 109u, 112u, 113u, 115u, 116u, 118u, 120u}) {
            m.session->set_variable(id, 0.0);
        }
        for (const auto& [id, value] : values) m.session->set_variable(id, value);
        m.session->run_cycles(1);
    }
    std::string text_at(PIXPOINT p) const {
        const int e = element_at(*m.session, g, ELEMENT_TYPE_STRING, p);
        // EXPECT, because ASSERT cannot return from a function with a result. A missing element
        // yields an empty string, which matches neither a mode word nor the three blanks of an
        // unlit one.
        EXPECT_GE(e, 0) << "no text at " << p.x << "," << p.y;
        return e >= 0 ? m.session->element(g, e).text : "";
    }
    // This is a reference into the session, so a test that needs a picture to outlast the next
    // show() copies it.
    const host::Image& image() const { return m.session->gauge_image(g); }
};

struct ModeWord {
    uint32_t variable;
    PIXPOINT position;  // every word's box is 34 x 20
    const char* word;
};

// Each word is three characters long, AP and BC with a leading space, the same length as the
// blanks shown when it is off.
const ModeWord MODE_WORDS[] = {
    {103, {50, 16}, " AP"},  {105, {106, 42}, "NAV"}, {106, {50, 42}, "HDG"},
    {108, {160, 15}, "ALT"}, {112, {160, 34}, "APR"}, {113, {106, 16}, " BC"},
};

TEST(TalvikHost, ModeWordsAppearAtExactlyOneAndLeaveTheirBoxEmptyOtherwise) {
    Strip strip;
    // A missing or damaged bitmap comes back empty, with width 0, and stops the test here before
    // its pixels are read.
    ASSERT_EQ(strip.background.width, 350);
    strip.show({});
    const host::Image all_off = strip.image();
    for (const ModeWord& w : MODE_WORDS) {
        const host::Rect box{w.position.x, w.position.y, 34, 20};
        // The order covers on to off, off to 2, 2 straight to 1, and off again. The 2 shows that
        // the test is for exactly one, not for nonzero, and the last 0 that no word is left
        // behind.
        for (double value : {1.0, 0.0, 2.0, 1.0, 0.0}) {
            SCOPED_TRACE(testing::Message() << "variable " << w.variable << " = " << value);
            strip.show({{w.variable, value}});
            const host::Image& img = strip.image();
            if (value == 1.0) {
                EXPECT_EQ(strip.text_at(w.position), w.word);
                // Comparing with the all-off picture singles out this word's pixels: some must
                // change within its box and none elsewhere.
                const Difference d = difference(img, all_off, box);
                EXPECT_TRUE(d.inside) << "the word is not drawn";
                EXPECT_FALSE(d.outside) << "drawn outside its box";
            } else {
                EXPECT_EQ(strip.text_at(w.position), "   ");
                EXPECT_EQ(img.pixels, all_off.pixels);
                // Equality with all_off alone would miss something drawn in both pictures, so the
                // box is also compared with the bare bitmap. ASSERT ends the test at the first
                // wrong pixel instead of reporting up to 680.
                for (int y = box.y; y < box.y + box.height; ++y) {
                    for (int x = box.x; x < box.x + box.width; ++x) {
                        ASSERT_EQ(img.at(x, y), strip.background.at(x, y))
                            << "drawn at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(TalvikHost, ReadoutsShowTheirVariables) {
    Strip strip;
    constexpr PIXPOINT ALTITUDE{225, 18};
    constexpr PIXPOINT VERTICAL_SPEED{225, 52};
    constexpr PIXPOINT SPEED{192, 34};
    // The altitude is held between 0 and 99999, so 150000 reads 99999 and -20 reads 00000. A minus
    // sign takes one of the five places of the vertical speed: -500 reads -0500. The speed follows
    // variable 116 whatever 118 holds, even NaN, and drops the fraction: 7.9 reads 007.
    const struct {
        std::map<uint32_t, double> values;
        PIXPOINT readout;
        const char* text;
    } cases[] = {
        {{{109, 150000.0}}, ALTITUDE, "99999"},
        {{{109, -20.0}}, ALTITUDE, "00000"},
        {{{109, 35000.0}}, ALTITUDE, "35000"},
        {{{120, -500.0}}, VERTICAL_SPEED, "-0500"},
        {{{120, 900.0}}, VERTICAL_SPEED, "00900"},
        {{{116, 180.0}, {118, 250.0}}, SPEED, "180"},
        {{{116, 0.0}, {118, 320.0}}, SPEED, "000"},
        {{{116, 7.9}, {118, std::numeric_limits<double>::quiet_NaN()}}, SPEED, "007"},
    };
    for (const auto& c : cases) {
        strip.show(c.values);
        EXPECT_EQ(strip.text_at(c.readout), c.text) << "at " << c.readout.x << "," << c.readout.y;
    }
}

// The texts are small, so few pixels are covered whole; a glyph's pixels are
// its colour blended with the dark field beneath.
bool grey_ink(host::Pixel p) {
    // Neighbouring channels may differ by at most 7, so 200,205,199 counts as grey. Green ink
    // needs red below 40, so no pixel can be both.
    return p.r > 100 && std::abs(p.r - p.g) < 8 && std::abs(p.g - p.b) < 8;
}
bool green_ink(host::Pixel p) { return p.g > 100 && p.r < 40 && p.b < 40; }

struct Colours {
    int grey = 0;           // the brightest grey glyph pixel's level, 0 none
    int green = 0;          // the brightest green glyph pixel's green, 0 none
    bool brighter = false;  // than the strip's own pixel there
    bool darker = false;
};

// The levels stay 0 when no pixel in the box passes as that ink, which lets the test assert that a
// colour is absent. Brighter and darker are judged by channel, so both can be true of one box.
Colours colours_in(const host::Image& img, const host::Image& background, const host::Rect& box) {
    Colours c;
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            const host::Pixel p = img.at(x, y);
            const host::Pixel under = background.at(x, y);
            if (grey_ink(p)) c.grey = std::max<int>(c.grey, p.r);
            if (green_ink(p)) c.green = std::max<int>(c.green, p.g);
            c.brighter = c.brighter || p.r > under.r || p.g > under.g || p.b > under.b;
            c.darker = c.darker || p.r < under.r || p.g < under.g || p.b < under.b;
        }
    }
    return c;
}

TEST(TalvikHost, TextsAreDrawnInTheirColours) {
    Strip strip;
    // Variable 118 gets 888 so that the final check, which expects 250, can tell it from 116.
    strip.show({{108, 1.0}, {106, 1.0}, {109, 12345.0}, {120, -700.0}, {116, 250.0}, {118, 888.0}});
    strip.m.save(strip.g, "talvik-colours");
    const host::Image& img = strip.image();
    enum class Ink { grey, green, black };
    const struct {
        const char* what;
        host::Rect box;
        Ink ink;
    } cases[] = {
        {"ALT", {160, 15, 34, 20}, Ink::grey},
        {"selected altitude", {225, 18, 64, 17}, Ink::grey},
        {"SEL label", {192, 15, 33, 20}, Ink::grey},
        {"HDG", {50, 42, 34, 20}, Ink::green},
        {"V/S label", {192, 50, 33, 20}, Ink::green},
        {"selected vertical speed", {225, 52, 64, 17}, Ink::green},
        // The IAS label and the speed lie over each other; the rows between the
        // altitude's box and the V/S label's are theirs alone.
        {"IAS label and selected speed", {194, 35, 73, 15}, Ink::black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Colours found = colours_in(img, strip.background, c.box);
        switch (c.ink) {
            // The glyphs' cores reach, and never pass, the text colour.
            case Ink::grey:
                EXPECT_GE(found.grey, 200);
                EXPECT_LE(found.grey, 235);
                EXPECT_EQ(found.green, 0);
                break;
            case Ink::green:
                EXPECT_GE(found.green, 160);
                EXPECT_LE(found.green, 192);
                EXPECT_EQ(found.grey, 0);
                break;
            case Ink::black:
                // Black has no bright core to measure, so it is judged against the bitmap: some
                // pixel must be darker and none brighter.
                EXPECT_TRUE(found.darker) << "no black glyph drawn";
                EXPECT_FALSE(found.brighter) << "stands out from the field";
                break;
        }
    }
    EXPECT_EQ(strip.text_at({192, 34}), "250");
}

TEST(TalvikHost, EitherFailureBlanksAllTwelveTextsAndKeepsTheBackground) {
    Strip strip;
    // These values would light the mode words and fill the readouts, so blank texts below can only
    // come from the failure.
    const std::map<uint32_t, double> everything_on = {{103, 1.0},     {105, 1.0},    {106, 1.0},
                                                      {108, 1.0},     {112, 1.0},    {113, 1.0},
                                                      {109, 12000.0}, {120, 1500.0}, {116, 180.0}};
    for (uint32_t key : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << "failure " << key);
        // The failure is set before show(), so the cycle that show() runs already sees it.
        strip.m.session->set_failure(key, true);
        strip.show(everything_on);
        const std::vector<host::ElementInfo> elements = strip.m.session->elements(strip.g);
        // Element 0 is the background and the other 12 are the texts.
        ASSERT_EQ(elements.size(), 13u);
        EXPECT_TRUE(elements[0].drawn);
        for (size_t i = 1; i < elements.size(); ++i) {
            EXPECT_EQ(elements[i].kind, ELEMENT_TYPE_STRING);
            EXPECT_FALSE(elements[i].drawn)
                << "text at " << elements[i].position.x << "," << elements[i].position.y;
        }
        EXPECT_EQ(strip.image().pixels, strip.background.pixels);

        // Clearing the failure proves that the texts return, and leaves the second key to be
        // tested alone.
        strip.m.session->set_failure(key, false);
        strip.show(everything_on);
        EXPECT_NE(strip.image().pixels, strip.background.pixels) << "the texts do not come back";
    }
}

TEST(TalvikHost, TakesNoClicks) {
    Strip strip;
    // Two opposite corners of the strip, a point in the AP box, one in the altitude readout, and
    // two clear of the mode words and readouts.
    const PIXPOINT points[] = {{0, 0}, {349, 82}, {60, 25}, {250, 25}, {25, 30}, {310, 50}};
    for (const PIXPOINT& p : points) {
        EXPECT_FALSE(strip.m.session->click(p.x, p.y)) << p.x << "," << p.y;
        const host::PointInfo at = strip.m.session->at_point(p.x, p.y);
        // Shows that the point does lie on the strip, so the click was refused there and did not
        // simply miss the gauge.
        EXPECT_EQ(at.gauge, strip.g);
        EXPECT_FALSE(at.clickable) << p.x << "," << p.y;
        EXPECT_EQ(at.help_id, 0u) << p.x << "," << p.y;
    }
    EXPECT_TRUE(strip.m.session->events_since_last_check().empty());
}

}  // namespace
