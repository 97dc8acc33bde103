// Where the click-area labels go: against their rectangle when there is room,
// never over another label, a clickable rectangle, a caption or the picture's
// edge, with a leader line when they had to go further.

#include <gtest/gtest.h>

#include "label_layout.h"

namespace {

using host::LabelPlace;
using host::LabelRequest;
using host::Rect;

LabelRequest label_for(const Rect& box, int width = 29, int height = 7) {
    return {.box = box, .width = width, .height = height};
}

void expect_clear(const std::vector<LabelPlace>& places, const std::vector<Rect>& obstacles,
                  const Rect& bounds) {
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        const Rect& p = places[i].plate;
        EXPECT_FALSE(places[i].crowded);
        EXPECT_TRUE(p.x >= bounds.x && p.y >= bounds.y &&
                    p.x + p.width <= bounds.x + bounds.width &&
                    p.y + p.height <= bounds.y + bounds.height);
        for (const Rect& o : obstacles) EXPECT_FALSE(host::overlaps(p, o));
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(host::overlaps(p, places[j].plate)) << j;
    }
}

TEST(LabelLayout, OneLabelSitsAgainstItsBoxWhereThereIsRoom) {
    const Rect bounds{0, 0, 200, 100};
    const struct {
        const char* where;
        Rect box;
        Rect plate;
    } cases[] = {
        {"room above: above, left edges aligned, one blank row", {40, 40, 29, 17}, {40, 32, 29, 7}},
        {"at the top edge: below", {40, 0, 29, 17}, {40, 18, 29, 7}},
        {"top-right corner: below, kept inside the picture", {180, 0, 20, 10}, {171, 11, 29, 7}},
        {"a box as tall as the picture: beside it", {0, 0, 100, 100}, {101, 0, 29, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const std::vector<LabelPlace> places =
            host::place_labels({label_for(c.box)}, {c.box}, bounds);
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(places[0].plate, c.plate);
        EXPECT_FALSE(places[0].leader);
        EXPECT_FALSE(places[0].crowded);
    }
}

// The autopilot panel's layout: buttons 29 x 17 in rows 25 apart, with narrow
// minus/plus areas beside two of them; every label finds a place of its own.
TEST(LabelLayout, CrowdedButtonsGetLabelsThatCoverNothing) {
    const Rect bounds{0, 0, 330, 125};
    std::vector<Rect> boxes;
    for (int column : {45, 93, 140, 274}) {
        for (int row : {19, 44, 69, 94}) boxes.push_back({column, row, 29, 17});
    }
    for (Rect extra : {Rect{129, 17, 10, 19}, Rect{168, 17, 10, 19}, Rect{129, 67, 10, 19},
                       Rect{168, 67, 10, 19}, Rect{208, 29, 23, 32}, Rect{208, 61, 23, 32}}) {
        boxes.push_back(extra);
    }
    std::vector<LabelRequest> requests;
    for (const Rect& b : boxes) requests.push_back(label_for(b));
    const std::vector<LabelPlace> places = host::place_labels(requests, boxes, bounds);
    ASSERT_EQ(places.size(), boxes.size());
    expect_clear(places, boxes, bounds);
    // The buttons of the first column have their labels right above them.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(places[i].plate, (Rect{45, boxes[i].y - 8, 29, 7})) << i;
        EXPECT_FALSE(places[i].leader);
    }
    // Those that went further are tied to their box by a line from the plate's
    // edge to the box's edge.
    int leaders = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        if (!places[i].leader) continue;
        ++leaders;
        const LabelPlace& p = places[i];
        const Rect& b = boxes[i];
        EXPECT_TRUE(p.to_x >= b.x && p.to_x < b.x + b.width && p.to_y >= b.y &&
                    p.to_y < b.y + b.height)
            << i;
        EXPECT_TRUE(p.from_x >= p.plate.x && p.from_x < p.plate.x + p.plate.width &&
                    p.from_y >= p.plate.y && p.from_y < p.plate.y + p.plate.height)
            << i;
    }
    EXPECT_GT(leaders, 0);
}

TEST(LabelLayout, CaptionsOutsideTheBoxesAreAvoidedWhenThereIsAQuietPlace) {
    const Rect bounds{0, 0, 200, 100};
    const Rect box{40, 40, 29, 17};
    const Rect caption{30, 25, 50, 14};  // painted lettering right above the box
    const host::QuietPlace quiet = [&](const Rect& plate) {
        return !host::overlaps(plate, caption);
    };
    const std::vector<LabelPlace> places =
        host::place_labels({label_for(box)}, {box}, bounds, quiet);
    EXPECT_EQ(places[0].plate, (Rect{40, 58, 29, 7}));  // below instead
    // With no quiet place anywhere, the nearest free one is still taken.
    const host::QuietPlace never = [](const Rect&) { return false; };
    EXPECT_EQ(host::place_labels({label_for(box)}, {box}, bounds, never)[0].plate,
              (Rect{40, 32, 29, 7}));
}

TEST(LabelLayout, WholeGaugeParentLabelsLieInsideAlongTheBottom) {
    const Rect bounds{0, 0, 120, 80};
    const Rect gauge{0, 0, 120, 80};
    const Rect child{10, 60, 40, 15};  // across the bottom-left corner
    LabelRequest parent = label_for(gauge, 29, 7);
    parent.inside = true;
    const std::vector<LabelPlace> places = host::place_labels({parent}, {child}, bounds);
    EXPECT_EQ(places[0].plate, (Rect{50, 72, 29, 7}));  // right of the child, on the bottom row
    EXPECT_FALSE(places[0].leader);
}

TEST(LabelLayout, NoRoomAnywhereLeavesTheLabelInsideItsBoxMarkedCrowded) {
    const Rect bounds{0, 0, 29, 26};
    const Rect box{1, 1, 26, 23};
    const std::vector<LabelPlace> places = host::place_labels({label_for(box)}, {box}, bounds);
    EXPECT_TRUE(places[0].crowded);
    EXPECT_EQ(places[0].plate, (Rect{2, 2, 29, 7}));
}

TEST(LabelLayout, QuietWherePlain) {
    host::Image picture(40, 20, host::opaque(60, 60, 60));
    for (int x = 20; x < 25; ++x)
        picture.at(x, 10) = host::opaque(230, 230, 230);  // a letter's stroke
    const host::QuietPlace quiet = host::quiet_where_plain(picture);
    const struct {
        Rect plate;
        bool quiet;
    } cases[] = {
        {{0, 0, 15, 7}, true},   {{18, 8, 10, 5}, false},
        {{24, 10, 1, 1}, true},  // one pixel varies by nothing
        {{25, 0, 15, 20}, true}, {{24, 9, 2, 2}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(quiet(c.plate), c.quiet) << c.plate.x << "," << c.plate.y;
}

}  // namespace
