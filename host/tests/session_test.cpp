// The host's operations driven through real gauge routines: the callback
// contract of each header version, install and kill, the mouse lists and the
// failures.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixture_gauges.h"
#include "session.h"
#include "session_fixture.h"

namespace {

using host::ElementInfo;
using host::FailureEffect;
using host::Session;

// The override replaces the base SetUp, so each test still gets one session, built once with the
// Liberation fonts. TearDown is inherited. A test may change the fixture records freely, because
// fresh() ends the old session, resets the records and only then builds the next one. Session
// admits one instance at a time, so the old one has to go first.
struct SessionTest : SessionFixture<> {
    void SetUp() override { fresh(liberation_fonts_only()); }
};

// Element indices in tree order: background, needle, icon, text, bare text.
constexpr size_t DIAL_NEEDLE = 1, DIAL_ICON = 2, DIAL_TEXT = 3;

// Drives one cycle of the dial and checks both sides of each callback: what the routine was
// handed, taken from the record, and what the host stored afterwards in the element and in the
// gauge's own structures.
TEST_F(SessionTest, Version610CallbacksGetWhatTheContractNames) {
    const auto g = session->place_gauge(session->load_module("dial.gau"), "Dial");
    // Before the first callback the text has its buffer of max_chars + 1 bytes.
    ASSERT_NE(fixture::dial_text.text, nullptr);
    EXPECT_EQ(fixture::dial_text.text[0], '\0');
    session->set_variable(10, 25.0);
    session->set_variable(11, 4.5);
    session->set_variable(12, -3.0);
    // Four characters and their terminator take exactly the 5 bytes that the callback sees as its
    // buffer space, so this text fills the buffer to the end.
    rec().text = "WXYZ";
    session->run_cycles(1);
    ASSERT_EQ(rec().needle_args.size(), 1u);
    // Compares addresses, not values: the callback must receive the element's own source variable,
    // and the next line shows that this same record holds the refreshed 25.0.
    EXPECT_EQ(rec().needle_args[0], &fixture::dial_needle.source_var);
    EXPECT_EQ(fixture::dial_needle.source_var.var_value, 25.0);
    ASSERT_EQ(rec().icon_args.size(), 1u);
    EXPECT_EQ(rec().icon_args[0], &fixture::dial_icon.source_var);
    EXPECT_EQ(rec().string_args, (std::vector<double>{4.5}));       // the first variable's value
    EXPECT_EQ(fixture::dial_text.source_var[1].var_value, -3.0);    // the others refreshed too
    EXPECT_EQ(rec().bare_string_args, (std::vector<double>{0.0}));  // no variable: 0.0
    EXPECT_EQ(rec().buffer_space_seen, (std::vector<size_t>{5}));
    EXPECT_EQ(session->element(g, DIAL_TEXT).text, "WXYZ");
    EXPECT_EQ(session->element(g, DIAL_NEEDLE).value, 25.0);
    EXPECT_EQ(fixture::dial_needle.needle_value, 25.0);
    EXPECT_EQ(fixture::dial_free_var.var_value, 25.0);  // looked up with no preparation
}

// Here the callbacks receive element headers, and the expected list also fixes their order: a
// needle's child comes directly after the first needle that reaches it, before the second needle.
TEST_F(SessionTest, Version700CallbacksGetTheirElementOnce) {
    const auto m = session->load_module("shared.gau");
    const auto g = session->place_gauge(m, "Shared");
    session->set_variable(20, 4.0);
    session->set_variable(22, 9.0);
    session->run_cycles(1);
    // Each element once, though the cover is reached through both needles.
    const std::vector<const ELEMENT_HEADER*> expected = {
        &fixture::shared_needle_a.header, &fixture::shared_cover.header,
        &fixture::shared_needle_b.header, &fixture::shared_text.header};
    EXPECT_EQ(rec().element_args, expected);
    EXPECT_EQ(fixture::shared_needle_a.needle_value, 4.0);
    EXPECT_EQ(fixture::shared_text.string_value, 7.0);
    // The shared cover takes one index only, at its first place in the tree: background 0, first
    // needle 1, cover 2, second needle 3, text 4.
    EXPECT_EQ(session->element(g, 4).text, "XY");
}

// Follows the host's writes into the gauge's records from install to kill. The size is read before
// any cycle has run, so it must come from the install itself. The load counts belong to the test's
// own platform and keep adding up across placements.
TEST_F(SessionTest, InstallGivesTheRootSizeAtOnceAndKillReleasesOnce) {
    const auto m = session->load_module("shared.gau");
    const auto g = session->place_gauge(m, "Shared");
    EXPECT_EQ(session->gauge_size(g).x, 30);
    // The shared child list is installed once: one load of its bitmap.
    EXPECT_EQ(platform.bitmap_loads[1200], 1);
    EXPECT_EQ(platform.bitmap_loads[1100], 2);  // two needle records
    // Both needles hang from the background, while the cover, reachable through either needle, is
    // linked to the first one that led to it.
    EXPECT_EQ(fixture::shared_needle_b.header.previous_element, &fixture::shared_background.header);
    EXPECT_EQ(fixture::shared_cover.header.previous_element, &fixture::shared_needle_a.header);
    ASSERT_NE(fixture::shared_needle_a.image_data, nullptr);
    EXPECT_EQ(fixture::shared_needle_a.image_data->size.x, 10);
    session->run_cycles(2);
    session->remove_gauge(g);
    // Kill must clear the pointers that install set in the gauge's static records, since those
    // records outlive the placement and are used again by the next one.
    EXPECT_EQ(fixture::shared_needle_a.image_data, nullptr);
    EXPECT_EQ(fixture::shared_cover.image_data, nullptr);
    EXPECT_EQ(fixture::shared_text.text, nullptr);
    EXPECT_EQ(fixture::shared_cover.header.previous_element, nullptr);
    EXPECT_EQ(fixture::shared_header.host_data, nullptr);
    // Placed again after kill: everything is installed afresh.
    session->place_gauge(m, "Shared");
    EXPECT_EQ(platform.bitmap_loads[1200], 2);
}

// Places "Second" without "Shared". The gauge still has to get its size and its drawn background,
// and the odd arrangement is reported as a warning, not refused. A second placement of the same
// gauge is an error.
TEST_F(SessionTest, GaugeWhoseRoutinesServeAnotherGaugeIsStillDriven) {
    const auto m = session->load_module("shared.gau");
    const auto second = session->place_gauge(m, "Second");
    session->run_cycles(1);
    EXPECT_EQ(session->gauge_size(second).x, 30);
    EXPECT_EQ(session->gauge_image(second).at(5, 5), host::opaque(60, 60, 60));
    EXPECT_FALSE(session->warnings().empty());
    EXPECT_THROW(session->place_gauge(m, "Second"), host::Error);  // records exist once
}

// Both placed: the routines "Second" shares with "Shared" act on Shared's root,
// which must not be installed again, updated twice a cycle or killed with Second.
TEST_F(SessionTest, RoutinesSharedWithAnotherPlacedGaugeLeaveThatGaugeAlone) {
    const auto m = session->load_module("shared.gau");
    const auto shared = session->place_gauge(m, "Shared");
    const auto second = session->place_gauge(m, "Second");
    // Placing Second after Shared must add no load: the count stays at the 1 that Shared's own
    // install caused.
    EXPECT_EQ(platform.bitmap_loads[1200], 1);
    session->run_cycles(1);
    EXPECT_EQ(rec().element_args.size(), 4u);  // each of Shared's elements once
    session->remove_gauge(second);
    // Asserts, not expectations, because the rest of the test needs Shared's picture and text
    // buffer to have survived the removal of Second. The further cycle then shows that Shared is
    // still updated, with its needle moving to 10.
    ASSERT_NE(fixture::shared_needle_a.image_data, nullptr);
    ASSERT_NE(fixture::shared_text.text, nullptr);
    session->set_variable(20, 10);
    session->run_cycles(1);
    EXPECT_EQ(fixture::shared_needle_a.needle_value, 10.0);
    EXPECT_EQ(session->gauge_image(shared).at(5, 5), host::opaque(60, 60, 60));
}

// The callback's value is rounded down and must then name one of the icon's pictures, here 0 and
// 1; anything else gives -1, meaning no picture. So 1.5 shows picture 1, while -0.5 becomes -1,
// where cutting off the fraction would have given 0. The record's image pointer follows: null
// exactly when there is no picture. NaN and the infinities count as no picture.
TEST_F(SessionTest, IconPictureFromItsValue) {
    const auto g = session->place_gauge(session->load_module("dial.gau"), "Dial");
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double INF = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int picture;
    } cases[] = {{0, 0},     {1, 1},  {1.5, 1},  {0.999, 0}, {-1, -1},
                 {-0.5, -1}, {2, -1}, {NaN, -1}, {INF, -1},  {-INF, -1}};
    for (const auto& c : cases) {
        rec().icon_result = c.value;
        session->run_cycles(1);
        EXPECT_EQ(session->element(g, DIAL_ICON).picture, c.picture) << c.value;
        EXPECT_EQ(fixture::dial_icon.picture, c.picture);
        if (c.picture >= 0) {
            ASSERT_NE(fixture::dial_icon.image_data, nullptr);
        } else {
            EXPECT_EQ(fixture::dial_icon.image_data, nullptr);
        }
    }
}

// Takes the icon's callback away for one cycle and puts it back at the end. The check is an
// EXPECT, so a mismatch does not leave the test before the callback is restored.
TEST_F(SessionTest, IconWithoutVariableOrCallbackShowsItsFirstPicture) {
    const auto g = session->place_gauge(session->load_module("dial.gau"), "Dial");
    const IconCallback610 callback = fixture::dial_icon.value_callback;
    fixture::dial_icon.value_callback = nullptr;
    session->run_cycles(1);
    EXPECT_EQ(session->element(g, DIAL_ICON).picture, 0);
    fixture::dial_icon.value_callback = callback;
}

// The scale runs from 0 at 180 degrees to 100 at 360, which is 1.8 degrees per unit: 75 gives 180
// + 135 = 315. Values beyond either end stop at that end, infinities included, and NaN rests at
// the first entry. The needle stays drawn in every case.
TEST_F(SessionTest, NeedleFollowsTheScaleAndSurvivesAnyValue) {
    const auto g = session->place_gauge(session->load_module("dial.gau"), "Dial");
    rec().use_override = true;
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double INF = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        double degrees;
    } cases[] = {{0, 180},     {50, 270},  {75, 315},   {100, 360},
                 {1e308, 360}, {INF, 360}, {-INF, 180}, {NaN, 180}};
    for (const auto& c : cases) {
        rec().needle_result_override = c.value;
        session->run_cycles(1);
        EXPECT_DOUBLE_EQ(session->element(g, DIAL_NEEDLE).degrees, c.degrees) << c.value;
        EXPECT_TRUE(session->element(g, DIAL_NEEDLE).drawn);
    }
}

// One failure key can act differently on each element that lists it, and an element that does not
// list it carries on. The test runs a cycle after each change of a key before it looks at the
// elements.
TEST_F(SessionTest, FailureActionsDeadAndBlank) {
    const auto g = session->place_gauge(session->load_module("dial.gau"), "Dial");
    session->set_variable(10, 75);
    rec().icon_result = 1;
    session->run_cycles(1);
    EXPECT_DOUBLE_EQ(session->element(g, DIAL_NEEDLE).degrees, 315);
    EXPECT_TRUE(session->element(g, DIAL_TEXT).drawn);

    session->set_failure(5, true);  // needle: dead; text: dead
    session->run_cycles(1);
    ElementInfo needle = session->element(g, DIAL_NEEDLE);
    EXPECT_EQ(needle.failure, FailureEffect::dead);
    EXPECT_DOUBLE_EQ(needle.degrees, 180);  // back to rest, the first entry
    EXPECT_EQ(needle.value, 0.0);
    EXPECT_TRUE(needle.drawn);
    EXPECT_FALSE(session->element(g, DIAL_TEXT).drawn);    // a dead readout is blank
    EXPECT_EQ(session->element(g, DIAL_ICON).picture, 1);  // the icon does not list key 5

    // Key 5 is cleared before key 6 is set, so a blank text now comes from key 6 alone. The needle
    // returns to 315 without variable 10 being set again: the failure hid the value 75 but did not
    // overwrite it.
    session->set_failure(5, false);
    session->set_failure(6, true);  // icon and text: blank
    session->run_cycles(1);
    EXPECT_FALSE(session->element(g, DIAL_ICON).drawn);
    EXPECT_FALSE(session->element(g, DIAL_TEXT).drawn);
    EXPECT_DOUBLE_EQ(session->element(g, DIAL_NEEDLE).degrees, 315);

    session->set_failure(6, false);
    session->run_cycles(1);
    EXPECT_TRUE(session->element(g, DIAL_ICON).drawn);
    EXPECT_TRUE(session->element(g, DIAL_TEXT).drawn);
}

// No cycle runs in this test: a click acts at once, and the toggle has already turned variable 106
// from 0 to 1 when click() returns. A click returns true when a child handled it, either by
// sending its event or by calling its mouse function.
TEST_F(SessionTest, ClicksSendEventsOrCallTheMouseFunctionOnce) {
    session->model().add_action(0x10106, {host::EventAction::Kind::toggle, 106, 0});
    session->place_gauge(session->load_module("dial.gau"), "Dial", 100, 50, 2.0);
    // Panel (100, 50) is the gauge's (0, 0); two panel pixels per gauge pixel.
    EXPECT_TRUE(session->click(100, 50));
    EXPECT_EQ(session->events_since_last_check(), (std::vector<uint32_t>{0x10106}));
    EXPECT_EQ(session->variable(106), 1.0);
    EXPECT_TRUE(rec().mouse_calls.empty());

    EXPECT_TRUE(session->click(100 + 2 * 12, 50 + 2 * 3));
    // The function gets gauge pixels counted from the gauge's corner, with placement and scale
    // removed: panel (124, 56) becomes ((124 - 100) / 2, (56 - 50) / 2) = (12, 3).
    EXPECT_EQ(rec().mouse_calls, (std::vector<std::pair<int32_t, int32_t>>{{12, 3}}));
    // Empty for two reasons: the check above took the first event off the list, and a child with a
    // mouse function sends no event.
    EXPECT_TRUE(session->events_since_last_check().empty());

    EXPECT_FALSE(session->click(100 + 2 * 25, 52));          // a child without mouse flags
    EXPECT_FALSE(session->click(100 + 2 * 5, 50 + 2 * 20));  // the gauge, no child
    EXPECT_FALSE(session->click(99, 50));                    // beside the gauge
    EXPECT_TRUE(session->events_since_last_check().empty());
    EXPECT_EQ(rec().mouse_calls.size(), 1u);

    // Same point as the first refused click. A child that cannot be clicked still supplies its
    // cursor and tooltip number.
    const host::PointInfo over = session->at_point(100 + 2 * 25, 52);
    EXPECT_EQ(over.cursor, 3);
    EXPECT_EQ(over.help_id, 7u);
    EXPECT_FALSE(over.clickable);
    EXPECT_TRUE(session->at_point(101, 51).clickable);
    EXPECT_EQ(session->at_point(0, 0).gauge, -1);
}

// The dial sits at x = 100, clear of Shared, so panel (101, 1) is its pixel (1, 1), inside the
// child that sends an event. The events are read once, after both clicks, so the single entry
// shows that the click after removal sent nothing.
TEST_F(SessionTest, MouseListStopsAtKillAndVersion700UsesItsHeader) {
    const auto m = session->load_module("shared.gau");
    session->place_gauge(m, "Shared");
    EXPECT_EQ(session->at_point(3, 3).help_id, 0xab4eu);
    EXPECT_EQ(session->at_point(20, 3).help_id, 0xab4fu);
    const auto d = session->place_gauge(session->load_module("dial.gau"), "Dial", 100, 0);
    EXPECT_TRUE(session->click(101, 1));
    session->remove_gauge(d);
    EXPECT_FALSE(session->click(101, 1));
    EXPECT_EQ(session->events_since_last_check(), (std::vector<uint32_t>{0x10106}));
}

// The lookup goes through the function table that gauges call, with a local record that belongs to
// no placed gauge.
TEST_F(SessionTest, LookupVarOfAFreeStandingRecord) {
    MODULE_VAR var = {.id = 65};
    session->set_variable(65, 512.0);
    host::Session::table()->lookup_var(&var);
    EXPECT_EQ(var.var_value, 512.0);
    MODULE_VAR none = {.id = 0};
    // A leftover value that the lookup has to replace: id 0 yields 0.0 and does not leave the
    // record as it was.
    none.var_value = 3.0;
    host::Session::table()->lookup_var(&none);
    EXPECT_EQ(none.var_value, 0.0);
    // What a viewer lists besides the elements' variables: id 0 names nothing.
    EXPECT_EQ(session->looked_up_variables(), (std::set<uint32_t>{65}));
}

// A plain TEST, because SessionFixture would already hold a session and the first one here could
// not be built. `first` stays alive until the end of the scope, so the second constructor has to
// throw.
TEST(SessionOnePerProcess, SecondSessionIsRefused) {
    fixture::Platform platform;
    Session first(platform);
    EXPECT_THROW(Session second(platform), host::Error);
}

}  // namespace
