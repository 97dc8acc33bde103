#include <gtest/gtest.h>

#include "mouse_hit.h"

namespace {

using host::hit_test;

// Part of an autopilot mode panel's list: a button and its plus area share one
// pixel column; the two halves of a wheel meet at one row.
MOUSERECT panel_list[] = {
    mouse_parent({0, 0, 0, 0}, 0),
    mouse_child_event({140, 19, 29, 17}, 5, 0x20000000, 0x10143),  // IAS button
    mouse_child_event({168, 17, 10, 19}, 1, 0x20200000, 0x10168),  // IAS plus
    mouse_child_event({208, 29, 23, 32}, 2, 0x20200000, 0x10167),  // wheel, upper half
    mouse_child_event({208, 61, 23, 32}, 1, 0x20200000, 0x10166),  // wheel, lower half
    mouse_end_parent(),
    mouse_end_list(),
};

uint32_t event_at(int x, int y) {
    const host::MouseHit h = hit_test(panel_list, 350, 122, x, y);
    return h.child ? h.child->event_id : 0;
}

TEST(MouseHit, BoxesCoverTheirColumnsAndRowsOnly) {
    const struct {
        int x, y;
        uint32_t event;
    } cases[] = {
        {140, 19, 0x10143}, {168, 35, 0x10143},  // both corners of the button
        {139, 19, 0},       {140, 18, 0},        // just outside
        {168, 20, 0x10143},                      // the shared column: the button, listed first
        {168, 17, 0x10168}, {169, 20, 0x10168}, {177, 35, 0x10168}, {178, 20, 0},
        {210, 60, 0x10167}, {210, 61, 0x10166},  // the wheel halves meet at row 61
        {210, 29, 0x10167}, {210, 28, 0},       {210, 92, 0x10166}, {210, 93, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(event_at(c.x, c.y), c.event) << c.x << "," << c.y;
}

TEST(MouseHit, CursorOfTheChildElseOfTheParent) {
    EXPECT_EQ(hit_test(panel_list, 350, 122, 170, 20).cursor, 1);
    EXPECT_EQ(hit_test(panel_list, 350, 122, 150, 20).cursor, 5);
    EXPECT_EQ(hit_test(panel_list, 350, 122, 5, 5).cursor, -1);
}

TEST(MouseHit, WholeGaugeParentIsSizedByTheInstalledSize) {
    MOUSERECT list[] = {
        mouse_parent({0, 0, 0, 0}, 0xa439),
        mouse_child_event({1, 1, 26, 23}, 5, 0x20000000, 0x10144),
        mouse_end_parent(),
        mouse_end_list(),
    };
    EXPECT_EQ(hit_test(list, 29, 26, 28, 25).help_id, 0xa439u);
    EXPECT_EQ(hit_test(list, 29, 26, 29, 25).help_id, 0u);  // outside the gauge
    EXPECT_EQ(hit_test(list, 29, 26, -1, 3).help_id, 0u);
    EXPECT_EQ(hit_test(list, 29, 26, 0, 0).child, nullptr);  // the margin
    EXPECT_EQ(hit_test(list, 29, 26, 26, 23).child, &list[1]);
    EXPECT_EQ(hit_test(list, 29, 26, 27, 23).child, nullptr);
    EXPECT_EQ(hit_test(list, 29, 26, 26, 24).child, nullptr);
}

TEST(MouseHit, NestedParentsGiveTheInnermostHelp) {
    MOUSERECT list[] = {
        mouse_parent({0, 0, 0, 0}, 0),
        mouse_parent({19, 18, 135, 266}, 0xab4e),
        mouse_end_parent(),
        mouse_parent({155, 18, 135, 266}, 0xab4f),
        mouse_end_parent(),
        mouse_end_parent(),
        mouse_end_list(),
    };
    EXPECT_EQ(hit_test(list, 302, 302, 19, 18).help_id, 0xab4eu);
    EXPECT_EQ(hit_test(list, 302, 302, 153, 283).help_id, 0xab4eu);
    EXPECT_EQ(hit_test(list, 302, 302, 154, 100).help_id, 0u);  // the gap between them
    EXPECT_EQ(hit_test(list, 302, 302, 155, 100).help_id, 0xab4fu);
    EXPECT_EQ(hit_test(list, 302, 302, 200, 10).help_id, 0u);
    EXPECT_EQ(hit_test(list, 302, 302, 200, 100).child, nullptr);
}

TEST(MouseHit, ChildrenCountOnlyInsideTheirParent) {
    MOUSERECT list[] = {
        mouse_parent({0, 0, 0, 0}, 1),
        mouse_parent({0, 0, 10, 10}, 2),
        mouse_child_event({5, 5, 20, 20}, 5, 0x20000000, 0x1),  // reaches out of its parent
        mouse_end_parent(),
        mouse_child_event({0, 0, 40, 40}, 6, 0x20000000, 0x2),
        mouse_end_parent(),
        mouse_end_list(),
    };
    EXPECT_EQ(hit_test(list, 40, 40, 6, 6).child->event_id, 0x1u);
    EXPECT_EQ(hit_test(list, 40, 40, 6, 6).help_id, 2u);
    EXPECT_EQ(hit_test(list, 40, 40, 15, 15).child->event_id, 0x2u);  // outside the inner parent
    EXPECT_EQ(hit_test(list, 40, 40, 15, 15).help_id, 1u);
}

TEST(MouseHit, ListWithoutChildrenTakesNothing) {
    MOUSERECT list[] = {mouse_parent({0, 0, 0, 0}, 0), mouse_end_parent(), mouse_end_list()};
    const host::MouseHit h = hit_test(list, 147, 147, 70, 70);
    EXPECT_EQ(h.child, nullptr);
    EXPECT_EQ(h.help_id, 0u);
    EXPECT_EQ(hit_test(nullptr, 147, 147, 70, 70).child, nullptr);
}

}  // namespace
