// The other shipped modules through the host under Wine: the one click end to
// end, the mode panel's shared column and wheel, the arm switch, and the engine
// gauges' help areas, failures and twin gauges. Each test skips while its
// module is not built.

#include <gtest/gtest.h>

#include "shipped_module.h"

namespace {

using host_test::element_at;
using host_test::ShippedModule;

TEST(Panel, OneClickOnHdgLightsTheLampAndTheAnnunciatorWord) {
    ShippedModule panel("modepanel");
    const host::GaugeId buttons = panel.place("ZEL10 Autopilot Panel");
    // The strip sits in the same session as the buttons, so one click can reach both gauges
    // through the shared variable.
    const host::GaugeId strip = panel.session->place_gauge(panel.also("talvik"), "talvik", 0, 200);
    const int lamp = element_at(*panel.session, buttons, ELEMENT_TYPE_ICON, {45, 19});
    // Positions inside a gauge count from its own corner: the word is at row 42 although the strip
    // was placed at row 200.
    const int word = element_at(*panel.session, strip, ELEMENT_TYPE_STRING, {50, 42});
    ASSERT_GE(lamp, 0);
    ASSERT_GE(word, 0);
    panel.session->run_cycles(1);
    EXPECT_EQ(panel.session->element(buttons, lamp).picture, 0);
    EXPECT_EQ(panel.session->element(strip, word).text, "   ");

    EXPECT_TRUE(panel.session->click(45 + 14, 19 + 8));
    EXPECT_EQ(panel.session->events_since_last_check(), (std::vector<uint32_t>{0x10106}));
    // The variable has already changed right after the click, before a cycle runs. The lamp's
    // picture and the word are checked after the next cycle.
    EXPECT_EQ(panel.session->variable(106), 1.0);
    panel.session->run_cycles(1);
    EXPECT_EQ(panel.session->element(buttons, lamp).picture, 1);
    EXPECT_EQ(panel.session->element(strip, word).text, "HDG");
    // Counts clearly green pixels in the word's 34 by 20 box. A threshold is used instead of an
    // exact picture, so the test does not depend on the precise shape of the letters.
    int green = 0;
    const host::Image& img = panel.session->gauge_image(strip);
    for (int y = 42; y < 62; ++y) {
        for (int x = 50; x < 84; ++x) green += img.at(x, y).g > 120 && img.at(x, y).r < 60;
    }
    EXPECT_GT(green, 15);
    panel.save(buttons, "modepanel-hdg");
    panel.save(strip, "talvik-hdg");
}

TEST(Panel, ModePanelSharedColumnWheelAndModuleKeptLamps) {
    ShippedModule panel("modepanel");
    const host::GaugeId g = panel.place("ZEL10 Autopilot Panel");
    // The first two clicks share column 168: row 20 belongs to the button and row 17 to the plus
    // area above it. The other clicks undo the plus step and turn the wheel once each way.
    const struct {
        int x, y;
        uint32_t event;
    } clicks[] = {{168, 20, 0x10143},
                  {168, 17, 0x10168},
                  {129, 30, 0x10169},
                  {210, 60, 0x10167},
                  {210, 61, 0x10166}};
    for (const auto& c : clicks) {
        EXPECT_TRUE(panel.session->click(c.x, c.y));
        EXPECT_EQ(panel.session->events_since_last_check(), (std::vector<uint32_t>{c.event}))
            << c.x << "," << c.y;
    }
    EXPECT_EQ(panel.session->variable(116), 0.0);  // +1 then -1
    EXPECT_EQ(panel.session->variable(120), 0.0);  // -100 then +100
    const int sby = element_at(*panel.session, g, ELEMENT_TYPE_ICON, {93, 19});
    ASSERT_GE(sby, 0);
    panel.session->run_cycles(1);
    // The lamp must be dark first, so that seeing it drawn after the click shows that the click
    // lit it.
    EXPECT_FALSE(panel.session->element(g, sby).drawn);
    EXPECT_TRUE(panel.session->click(93 + 5, 19 + 5));
    EXPECT_TRUE(panel.session->events_since_last_check().empty());
    panel.session->run_cycles(1);
    EXPECT_TRUE(panel.session->element(g, sby).drawn);
    panel.session->set_failure(1, true);  // the lamps' failure: blank
    panel.session->run_cycles(1);
    // No second click was made, so the lamp vanishes because of the failure and not because it was
    // toggled off.
    EXPECT_FALSE(panel.session->element(g, sby).drawn);
}

TEST(Panel, ArmSwitchFollowsItsEventThroughTheModel) {
    ShippedModule arm("throttlearm");
    const host::GaugeId g = arm.place("throttlearm");
    EXPECT_FALSE(arm.session->click(0, 0));  // the margin
    // The margin takes no click but still answers with a help id, so the help area is larger than
    // the click area.
    EXPECT_EQ(arm.session->at_point(0, 0).help_id, 0xa439u);
    EXPECT_TRUE(arm.session->click(1, 1));
    EXPECT_EQ(arm.session->variable(123), 1.0);
    arm.session->run_cycles(1);
    EXPECT_EQ(arm.session->element(g, 1).picture, 0);
    // Setting the variable directly, without a click, shows that the picture follows the variable.
    // Picture 0 is shown at one, and -1 means none at zero.
    arm.session->set_variable(123, 0.0);
    arm.session->run_cycles(1);
    EXPECT_EQ(arm.session->element(g, 1).picture, -1);
}

TEST(Panel, EngineHelpAreasFailuresAndTwins) {
    ShippedModule engine("engine");
    const host::GaugeId oil = engine.place("OIL1_Indicator");
    EXPECT_EQ(engine.session->at_point(60, 100).help_id, 0xab4eu);
    EXPECT_EQ(engine.session->at_point(200, 100).help_id, 0xab4fu);
    // A point outside both help areas reports zero.
    EXPECT_EQ(engine.session->at_point(5, 5).help_id, 0u);
    engine.session->remove_gauge(oil);

    const host::GaugeId itt = engine.place("ITT1_Indicator");
    const int needle = element_at(*engine.session, itt, ELEMENT_TYPE_NEEDLE, {123, 129});
    const int readout = element_at(*engine.session, itt, ELEMENT_TYPE_STRING, {84, 179});
    ASSERT_GE(needle, 0);
    ASSERT_GE(readout, 0);
    engine.session->set_variable(631, 1300);
    engine.session->run_cycles(1);
    // Kept as the reference for the failure check below, which asks only that the needle leaves
    // this angle, not where it goes.
    const double running = engine.session->element(itt, needle).degrees;
    EXPECT_TRUE(engine.session->element(itt, readout).drawn);
    engine.session->set_failure(20, true);
    engine.session->run_cycles(1);
    EXPECT_NE(engine.session->element(itt, needle).degrees, running);
    EXPECT_FALSE(engine.session->element(itt, readout).drawn);
    engine.session->remove_gauge(itt);
    // The failure belongs to the session, not to the removed gauge, so it is cleared before the
    // next gauges are placed.
    engine.session->set_failure(20, false);

    engine.session->set_variable(341, 30);
    const host::GaugeId ft1 = engine.place("FT1_Indicator");
    const host::GaugeId ft2 = engine.place("FT2_Indicator", 300, 0);
    engine.session->run_cycles(1);
    // The twins stand 300 pixels apart, but each picture is the gauge's own, so equal gauges must
    // match pixel for pixel.
    EXPECT_EQ(engine.session->gauge_image(ft1).pixels, engine.session->gauge_image(ft2).pixels);
}

}  // namespace
