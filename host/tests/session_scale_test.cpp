// A gauge drawn at a width and height of its own: the session maps panel points
// and draws with a scale for each axis.

#include <gtest/gtest.h>

#include "fixture_gauges.h"
#include "session.h"
#include "session_fixture.h"

namespace {

using SessionScaleTest = SessionFixture<>;

// The dial is 40 x 40; its event child covers (0, 0, 10, 10), the callback child
// (10, 0, 10, 10).
TEST_F(SessionScaleTest, EachAxisHasItsOwnScale) {
    const auto g =
        session->place_gauge(session->load_module("dial.gau"), "Dial", 100, 50, 2.0, 0.5);
    session->run_cycles(1);
    // Gauge column 9 is panel columns 118 and 119; column 10 starts at 120.
    EXPECT_EQ(session->at_point(119.5, 54.9).x, 9);
    EXPECT_EQ(session->at_point(120.5, 54.9).x, 10);
    EXPECT_EQ(session->at_point(119.5, 54.9).y, 9);
    EXPECT_EQ(session->at_point(119.5, 55.1).y, 10);
    EXPECT_TRUE(session->click(119.5, 54.9));
    EXPECT_EQ(session->events_since_last_check(), (std::vector<uint32_t>{0x10106}));
    EXPECT_EQ(session->at_point(100 + 80, 60).gauge, -1);  // right of the 80 drawn columns
    EXPECT_EQ(session->at_point(179.5, 69.9).gauge, g);
    const host::Image panel = session->draw_panel();
    EXPECT_EQ(panel.width, 180);
    EXPECT_EQ(panel.height, 70);
    EXPECT_EQ(panel.at(179, 69), fixture::DIAL_FACE);

    session->set_placement(g, 0, 0, 1.0, 3.0);
    EXPECT_EQ(session->at_point(5.5, 29.5).y, 9);
    EXPECT_EQ(session->draw_panel().height, 120);
    EXPECT_THROW(session->set_placement(g, 0, 0, 0.0, 1.0), host::Error);
    EXPECT_THROW(
        session->place_gauge(session->load_module("shared.gau"), "Shared", 0, 0, 1.0, -1.0),
        host::Error);
}

}  // namespace
