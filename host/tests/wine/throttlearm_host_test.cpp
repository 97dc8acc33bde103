// The autothrottle arm switch through the host, from the shipped
// throttlearm.gau: the handle's picture for each arm state, where a click is
// taken, the click through the model flipping the picture, help and cursor.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "dib.h"
#include "shipped_module.h"

namespace {

using host_test::ShippedModule;

constexpr uint32_t ARM_STATE = 123;
// The one event that a click inside the box must send.
constexpr uint32_t ARM_EVENT = 0x10144;

host::Image switch_bitmap(ShippedModule& m, int32_t id) {
    return host_test::shipped_bitmap(m, "throttlearm", id);
}

struct Pictures {
    host::Image down;                 // bitmap 100 alone
    host::Image up;                   // bitmap 200 over it, its pure black not drawn
    bool down_shows_through = false;  // a pixel of 100 left in view under 200
};

// Builds the expected pictures from the bitmaps alone, so the drawn gauge is compared with
// something it did not produce.
Pictures pictures(ShippedModule& m) {
    Pictures p{switch_bitmap(m, 100), {}};
    const host::Image handle_up = switch_bitmap(m, 200);
    p.up = p.down;
    // The loop below reads both bitmaps at the same coordinates, so differing sizes must stop it.
    // `up` is then still a copy of `down`.
    if (handle_up.width != p.down.width || handle_up.height != p.down.height) {
        ADD_FAILURE() << "bitmaps 100 and 200 differ in size";
        return p;
    }
    for (int y = 0; y < p.up.height; ++y) {
        for (int x = 0; x < p.up.width; ++x) {
            // Black in bitmap 200 leaves the pixel of 100 in view. If that pixel is not black as
            // well, part of the lowered handle would show beside the raised one.
            if (handle_up.at(x, y) != host::opaque(0, 0, 0)) {
                p.up.at(x, y) = handle_up.at(x, y);
            } else if (p.down.at(x, y) != host::opaque(0, 0, 0)) {
                p.down_shows_through = true;
            }
        }
    }
    return p;
}

TEST(ThrottleArmHost, HandleIsDownWhileNotArmedAndUpOtherwise) {
    ShippedModule arm("throttlearm");
    const host::GaugeId g = arm.place("throttlearm");
    const Pictures p = pictures(arm);
    ASSERT_EQ(p.down.width, 29);
    ASSERT_EQ(p.down.height, 26);
    // If the two pictures were equal, the comparisons below could not tell the states apart.
    ASSERT_NE(p.up.pixels, p.down.pixels);
    EXPECT_FALSE(p.down_shows_through) << "the handle would read as up and down at once";
    constexpr double INF = std::numeric_limits<double>::infinity();
    // Zero of either sign and NaN leave the handle down; any other value raises it, even -1 or
    // 1e-300. The 0.0 before INF lowers the handle again, so that infinity has to raise it.
    const struct {
        double arm_state;
        bool up;
        // clang-format off
    } cases[] = {
        {0.0, false}, {1.0, true},     {-0.0, false}, {-1.0, true},
        {std::numeric_limits<double>::quiet_NaN(), false}, {1e-300, true},
        {0.0, false}, {INF, true},     {-INF, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "variable 123 = " << c.arm_state);
        arm.session->set_variable(ARM_STATE, c.arm_state);
        arm.session->run_cycles(1);
        EXPECT_EQ(arm.session->gauge_image(g).pixels, (c.up ? p.up : p.down).pixels)
            << (c.up ? "the handle is not up" : "the handle is not down");
    }
}

TEST(ThrottleArmHost, OnlyTheChildBoxTakesClicks) {
    ShippedModule arm("throttlearm");
    arm.place("throttlearm");
    // The taken points include the corners of a box from 1,1 to 26,23. The refused ones lie just
    // outside it, at x 0 or 27 and y 0 or 24, and at the edges of the 29 x 26 picture.
    const struct {
        int x, y;
        bool taken;
        // clang-format off
    } cases[] = {
        {1, 1, true},    {26, 23, true},  {26, 1, true},   {1, 23, true},  {13, 12, true},
        {0, 12, false},  {27, 12, false}, {28, 12, false}, {13, 0, false}, {13, 24, false},
        {13, 25, false}, {0, 0, false},   {28, 25, false}, {27, 24, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        EXPECT_EQ(arm.session->click(c.x, c.y), c.taken);
        const std::vector<uint32_t> want =
            c.taken ? std::vector<uint32_t>{ARM_EVENT} : std::vector<uint32_t>{};
        // The whole list is compared, so a taken click must send its event exactly once and
        // nothing may remain from the click before.
        EXPECT_EQ(arm.session->events_since_last_check(), want);
        const host::PointInfo at = arm.session->at_point(c.x, c.y);
        // The help id is the same inside and outside the box; only the cursor and the clickable
        // flag change.
        EXPECT_EQ(at.help_id, 0xa439u);
        EXPECT_EQ(at.cursor, c.taken ? 5 : -1);
        EXPECT_EQ(at.clickable, c.taken);
    }
}

TEST(ThrottleArmHost, ClicksFlipThePictureAtTheNextUpdateThroughTheModel) {
    ShippedModule arm("throttlearm");
    const host::GaugeId g = arm.place("throttlearm");
    const Pictures p = pictures(arm);
    // Draws the starting state without setting the variable, so the handle's first position is the
    // model's own.
    arm.session->run_cycles(1);
    ASSERT_EQ(arm.session->gauge_image(g).pixels, p.down.pixels);
    for (bool up : {true, false, true}) {
        SCOPED_TRACE(up ? "arming" : "disarming");
        // A copy, since it must still hold the old picture after the click.
        const std::vector<host::Pixel> before = arm.session->gauge_image(g).pixels;
        ASSERT_TRUE(arm.session->click(13, 12));
        // The variable changes with the click itself, while the picture waits for the next cycle.
        EXPECT_EQ(arm.session->variable(ARM_STATE), up ? 1.0 : 0.0);
        EXPECT_EQ(arm.session->gauge_image(g).pixels, before) << "redrawn before the update";
        arm.session->run_cycles(1);
        EXPECT_EQ(arm.session->gauge_image(g).pixels, (up ? p.up : p.down).pixels);
    }
}

}  // namespace
