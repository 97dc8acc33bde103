// The autopilot mode panel through the host, from the shipped modepanel.gau:
// what each button, minus/plus area and wheel half sends, the lamps the module
// keeps, the lamps that follow their variables, and the cursors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dib.h"
#include "shipped_module.h"

namespace {

using host_test::element_at;
using host_test::ShippedModule;

constexpr const char* PANEL = "ZEL10 Autopilot Panel";
// The same 29 by 17 size serves as click box, cursor box and compared picture area, so a wrong
// value would break several tests at once. The lamp at (45, 19) covers columns 45 to 73 and rows
// 19 to 35.
constexpr int LAMP_WIDTH = 29;
constexpr int LAMP_HEIGHT = 17;

host::Image modepanel_bitmap(ShippedModule& m, int32_t id) {
    return host_test::shipped_bitmap(m, "modepanel", id);
}

// The image_flags of the twelve lamps, read from the module's own records as
// the loaded module holds them.
std::vector<uint32_t> lamp_flags(ShippedModule& m) {
    const host::OpenedModule opened = m.platform.open(host_test::module_file("modepanel"));
    std::vector<uint32_t> flags;
    if (opened.linkage == nullptr) {
        ADD_FAILURE() << "modepanel.gau has no Linkage";
        // ASSERT macros need a void function, so this records the failure and hands back an empty
        // vector. The callers' check for twelve flags then stops them before they index it.
        return flags;
    }
    // The walk goes from the first gauge in the table to its first root element, whose children
    // are the lamps. The child list ends with a null pointer, and its order gives the positions
    // that KeptLamp::index refers to.
    const GAUGEHDR* header = linkage_gauge_table(opened.linkage)[0];
    const ELEMENT_HEADER* background = header->elements_list[0];
    for (ELEMENT_HEADER* const* lamp = background->next_element; *lamp != nullptr; ++lamp) {
        flags.push_back((*lamp)->image_flags);
    }
    // The flags were copied by value above, so the returned vector holds no pointer into the
    // module after this close.
    m.platform.close(opened.handle);
    return flags;
}

struct Button {
    const char* label;
    PIXPOINT lamp;  // the lamp's top-left, which is the button's box
    uint32_t event;
    uint32_t variable;
    int32_t lit_bitmap;
};

// These nine buttons send an event and have a lamp that follows a variable. With the three in
// KEPT_LAMPS they make up the twelve lamps.
const Button BUTTONS[] = {
    {"HDG", {45, 19}, 0x10106, 106, 8195},  {"NAV", {45, 44}, 0x100c1, 105, 8211},
    {"APR", {45, 69}, 0x100bc, 112, 8227},  {"BC", {45, 94}, 0x100c0, 113, 8243},
    {"IAS", {140, 19}, 0x10143, 115, 8291}, {"VS", {140, 44}, 0x10162, 119, 8307},
    {"ALT", {140, 69}, 0x10107, 108, 8323}, {"AP", {274, 20}, 0x1002c, 103, 8339},
    {"YD", {274, 44}, 0x10101, 114, 8355},
};

struct KeptLamp {
    const char* label;
    PIXPOINT lamp;
    size_t index;  // among the twelve lamps, in drawing order
};

const KeptLamp KEPT_LAMPS[] = {{"SBY", {93, 19}, 4}, {"BNK", {93, 44}, 5}, {"CPL", {274, 90}, 11}};

// Points of a box: its corners and its middle.
std::vector<PIXPOINT> points_of(PIXPOINT corner, int width, int height) {
    // The far edges are inclusive, hence the minus one. A 29 by 17 box at (45, 19) gives the far
    // corner (73, 35) and the middle (59, 27).
    return {corner,
            {corner.x + width - 1, corner.y},
            {corner.x, corner.y + height - 1},
            {corner.x + width - 1, corner.y + height - 1},
            {corner.x + width / 2, corner.y + height / 2}};
}

TEST(ModePanelHost, EachPushButtonSendsItsEventAndLeavesTheModuleAlone) {
    ShippedModule panel("modepanel");
    panel.place(PANEL);
    // One kept lamp lit, so that "unchanged" covers both of their states.
    ASSERT_TRUE(panel.session->click(93 + 5, 44 + 5));  // BNK
    // Taken after the BNK click, so each later comparison expects BNK to stay lit and the other
    // kept lamps to stay dark.
    const std::vector<uint32_t> before = lamp_flags(panel);
    ASSERT_EQ(before.size(), 12u);
    for (const Button& b : BUTTONS) {
        for (const PIXPOINT& p : points_of(b.lamp, LAMP_WIDTH, LAMP_HEIGHT)) {
            SCOPED_TRACE(testing::Message() << b.label << " at " << p.x << "," << p.y);
            EXPECT_TRUE(panel.session->click(p.x, p.y));
            // Comparing with a one-element list also catches a click that sends its event twice or
            // sends a second event beside it.
            EXPECT_EQ(panel.session->events_since_last_check(), std::vector<uint32_t>{b.event});
            EXPECT_EQ(lamp_flags(panel), before);
        }
    }
}

TEST(ModePanelHost, KeptLampButtonsSendNothingAndToggleOnlyTheirOwnLamp) {
    ShippedModule panel("modepanel");
    const host::GaugeId g = panel.place(PANEL);
    panel.session->run_cycles(1);
    std::vector<uint32_t> flags = lamp_flags(panel);
    ASSERT_EQ(flags.size(), 12u);
    for (const KeptLamp& k : KEPT_LAMPS) {
        // The whole flag word is compared, not just the hidden bit. A lit lamp holds the same word
        // without IMAGE_HIDDEN, so a click may change nothing else in it.
        EXPECT_EQ(flags[k.index], IMAGE_HIDDEN | 0x7u) << k.label << " is dark after loading";
    }
    for (const KeptLamp& k : KEPT_LAMPS) {
        const int lamp = element_at(*panel.session, g, ELEMENT_TYPE_ICON, k.lamp);
        ASSERT_GE(lamp, 0);
        for (bool lit : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << k.label << (lit ? ", first click" : ", second click"));
            EXPECT_TRUE(panel.session->click(k.lamp.x + 14, k.lamp.y + 8));
            EXPECT_TRUE(panel.session->events_since_last_check().empty());
            // Starts from the flags read after the previous click and changes one entry, so the
            // full comparison below fails if any other lamp moves too.
            std::vector<uint32_t> want = flags;
            want[k.index] = lit ? 0x7u : (IMAGE_HIDDEN | 0x7u);
            const std::vector<uint32_t> now = lamp_flags(panel);
            EXPECT_EQ(now, want);
            flags = now;
            // The flag changes with the click itself, but whether the lamp is drawn is checked
            // only after a cycle has run.
            panel.session->run_cycles(1);
            EXPECT_EQ(panel.session->element(g, lamp).drawn, lit);
        }
    }
    // Lit when the module goes, dark when it comes back.
    EXPECT_TRUE(panel.session->click(93 + 14, 19 + 8));  // SBY
    // Without a lamp known to be lit before the unload, finding it dark after the reload would
    // prove nothing.
    ASSERT_EQ(lamp_flags(panel)[4], 0x7u);
    panel.session->unload_module(panel.module);
    // The new id replaces the old one in the fixture, because the old id belongs to the module
    // just unloaded.
    panel.module = panel.session->load_module(host_test::module_file("modepanel"));
    for (const KeptLamp& k : KEPT_LAMPS) {
        EXPECT_EQ(lamp_flags(panel)[k.index], IMAGE_HIDDEN | 0x7u) << k.label << " after reloading";
    }
}

TEST(ModePanelHost, MinusPlusAreasAndWheelHalvesSendTheirEvents) {
    ShippedModule panel("modepanel");
    panel.place(PANEL);
    // Opposite corners pin each box from inside, and the last four points lie just outside. The
    // wheel spans columns 208 to 230 and splits between rows 60 and 61, giving two halves of 32
    // rows each.
    const struct {
        const char* what;
        int x, y;
        uint32_t event;  // 0: the click is taken by nothing
        // clang-format off
    } cases[] = {
        {"IAS minus, top left", 129, 17, 0x10169},  {"IAS minus, bottom right", 138, 35, 0x10169},
        {"IAS plus, right of the button", 169, 17, 0x10168}, {"IAS plus, bottom right", 177, 35, 0x10168},
        {"ALT minus, top left", 129, 67, 0x10165},  {"ALT minus, bottom right", 138, 85, 0x10165},
        {"ALT plus, above the button", 168, 67, 0x10164}, {"ALT plus, right of the button", 177, 85, 0x10164},
        {"wheel, top row", 208, 29, 0x10167},       {"wheel, row 60", 230, 60, 0x10167},
        {"wheel, row 61", 208, 61, 0x10166},        {"wheel, bottom row", 230, 92, 0x10166},
        {"above the wheel", 215, 28, 0},            {"below the wheel", 215, 93, 0},
        {"right of the wheel", 231, 45, 0},         {"right of ALT plus", 178, 75, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " (" << c.x << "," << c.y << ")");
        // The return value tells whether anything took the click, so a point outside must give
        // false as well as send no event.
        EXPECT_EQ(panel.session->click(c.x, c.y), c.event != 0);
        const std::vector<uint32_t> want =
            c.event != 0 ? std::vector<uint32_t>{c.event} : std::vector<uint32_t>{};
        EXPECT_EQ(panel.session->events_since_last_check(), want);
    }
}

// Column 168 is the last of the IAS and ALT buttons and the first of their plus
// areas, which start two rows higher: on the buttons' rows the buttons take it.
TEST(ModePanelHost, ColumnSharedByIasAndAltAndTheirPlusAreasGoesToTheButtonsOnTheirRows) {
    ShippedModule panel("modepanel");
    panel.place(PANEL);
    const struct {
        const char* button;
        int plus_top;  // the plus area's first row; the button's is two rows lower
        uint32_t button_event;
        uint32_t plus_event;
    } columns[] = {{"IAS", 17, 0x10143, 0x10168}, {"ALT", 67, 0x10107, 0x10164}};
    for (const auto& c : columns) {
        // Covers all 19 rows of the plus area. For IAS, rows 17 and 18 must send the plus event
        // and rows 19 to 35 the button's, which are the 17 rows of the button.
        for (int y = c.plus_top; y < c.plus_top + 19; ++y) {
            SCOPED_TRACE(testing::Message() << c.button << ", row " << y);
            const uint32_t want = y >= c.plus_top + 2 ? c.button_event : c.plus_event;
            EXPECT_TRUE(panel.session->click(168, y));
            EXPECT_EQ(panel.session->events_since_last_check(), std::vector<uint32_t>{want});
        }
    }
}

// What the lamp's box should look like: the lit bitmap over the face where the
// lamp is lit, the face alone where it is not.
host::Image expected_box(const host::Image& face, const host::Image* lit, PIXPOINT at) {
    host::Image box(LAMP_WIDTH, LAMP_HEIGHT);
    for (int y = 0; y < LAMP_HEIGHT; ++y) {
        for (int x = 0; x < LAMP_WIDTH; ++x) {
            // Opaque black in the lit bitmap counts as transparent, so the face shows through
            // there. Any other colour replaces the face pixel.
            const bool lamp_pixel = lit != nullptr && lit->at(x, y) != host::opaque(0, 0, 0);
            // The lit bitmap is read from its own corner, while the face is read at the lamp's
            // place on the panel.
            box.at(x, y) = lamp_pixel ? lit->at(x, y) : face.at(at.x + x, at.y + y);
        }
    }
    return box;
}

// Cuts out a box of the same size as expected_box makes, so that the two pixel lists can be
// compared directly.
host::Image box_of(const host::Image& img, PIXPOINT at) {
    host::Image box(LAMP_WIDTH, LAMP_HEIGHT);
    for (int y = 0; y < LAMP_HEIGHT; ++y) {
        for (int x = 0; x < LAMP_WIDTH; ++x) box.at(x, y) = img.at(at.x + x, at.y + y);
    }
    return box;
}

TEST(ModePanelHost, VariableLampsShowTheLitButtonExactlyWhileTheirVariableReadsOne) {
    ShippedModule panel("modepanel");
    const host::GaugeId g = panel.place(PANEL);
    const host::Image face = modepanel_bitmap(panel, 4096);
    // The expected boxes are cut from this bitmap at panel positions, so a wrong picture must stop
    // the test here.
    ASSERT_EQ(face.width, 350);
    for (const Button& b : BUTTONS) {
        const host::Image lit = modepanel_bitmap(panel, b.lit_bitmap);
        ASSERT_EQ(lit.width, LAMP_WIDTH);
        const host::Image unlit_box = expected_box(face, nullptr, b.lamp);
        const host::Image lit_box = expected_box(face, &lit, b.lamp);
        // If both expected boxes were equal, the comparisons below would pass whatever the lamp
        // showed.
        ASSERT_NE(lit_box.pixels, unlit_box.pixels) << b.label << ": the lit button looks unlit";
        // The 2.0 step proves that the lamp wants exactly one, not just a nonzero value. Going up
        // and back down checks both directions, and the final 0.0 leaves the lamp dark before the
        // next button.
        for (double value : {0.0, 1.0, 2.0, 1.0, 0.0}) {
            SCOPED_TRACE(testing::Message()
                         << b.label << ", variable " << b.variable << " = " << value);
            panel.session->set_variable(b.variable, value);
            panel.session->run_cycles(1);
            const host::Image shown = box_of(panel.session->gauge_image(g), b.lamp);
            EXPECT_EQ(shown.pixels, (value == 1.0 ? lit_box : unlit_box).pixels);
        }
    }
}

TEST(ModePanelHost, CursorsOverButtonsMinusPlusAreasAndWheelHalves) {
    ShippedModule panel("modepanel");
    panel.place(PANEL);
    struct Area {
        const char* what;
        PIXPOINT corner;
        int width, height;
        int32_t cursor;
    };
    std::vector<Area> areas;
    for (const Button& b : BUTTONS) areas.push_back({b.label, b.lamp, LAMP_WIDTH, LAMP_HEIGHT, 5});
    for (const KeptLamp& k : KEPT_LAMPS)
        areas.push_back({k.label, k.lamp, LAMP_WIDTH, LAMP_HEIGHT, 5});
    // The plus boxes start at column 169 and are 9 wide, ending at 177, so that their corners stay
    // clear of the column shared with the buttons. The last entry is bare plate, where the cursor
    // is -1.
    const Area two_way[] = {
        {"IAS minus", {129, 17}, 10, 19, 2},
        {"ALT minus", {129, 67}, 10, 19, 2},
        {"IAS plus", {169, 17}, 9, 19, 1},
        {"ALT plus", {169, 67}, 9, 19, 1},  // column 168: the buttons
        {"NOSE DN half", {208, 29}, 23, 32, 2},
        {"NOSE UP half", {208, 61}, 23, 32, 1},
        {"the plate left of HDG", {20, 60}, 10, 10, -1},
    };
    areas.insert(areas.end(), std::begin(two_way), std::end(two_way));
    for (const Area& a : areas) {
        for (const PIXPOINT& p : points_of(a.corner, a.width, a.height)) {
            const host::PointInfo at = panel.session->at_point(p.x, p.y);
            EXPECT_EQ(at.cursor, a.cursor) << a.what << " at " << p.x << "," << p.y;
            // No point tested here has a help id, neither on the controls nor on the plate.
            EXPECT_EQ(at.help_id, 0u) << a.what << " at " << p.x << "," << p.y;
        }
    }
}

}  // namespace
