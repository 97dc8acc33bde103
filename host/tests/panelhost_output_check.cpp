// What panelhost.exe wrote under Wine, read back natively: the placement
// snapshots (every form of gauge line), the frames of a played trace, and the
// JSON inspection of the shipped climb.gau against climb's own records.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "climb.h"
#include "json_reader.h"
#include "stb_image.h"
#include "trace.h"

namespace {

// The folder that the pictures and climb.json are looked up in. The tests only read from it, so
// panelhost.exe must have written its output before they run.
const std::filesystem::path OUT = DESIGNER_OUT;

// A decoded picture with four bytes a pixel, row after row without padding. When reading failed it
// has size 0 x 0 and rgba is empty, which callers check before they index it.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    // Alpha is the last of a pixel's four bytes: in a picture 258 wide, (10, 5) is pixel 5 * 258 +
    // 10 = 1300, so its alpha is byte 5203.
    unsigned char alpha(int x, int y) const {
        return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
    }
};

// A file that cannot be read marks the test as failed but does not end it, so the caller carries
// on with an empty Png.
Png read_png(const std::filesystem::path& file) {
    Png png;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used.
    unsigned char* data = stbi_load(file.string().c_str(), &png.width, &png.height, &channels, 4);
    if (data == nullptr) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    // The pixels are copied first because the decoder's buffer is released on the next line.
    png.rgba.assign(data, data + static_cast<size_t>(png.width) * png.height * 4);
    stbi_image_free(data);
    return png;
}

// placement.cfg: climb 147 x 147 at (10, 5); the arm switch, width 58 alone,
// 58 x 52 at (200, 5); the mode panel 175 x 244 at (0, 200); window 1 of
// 100 x 60 with the annunciator at (-10, 0), 175 x 42, cut off.
TEST(PanelhostOutput, GaugesArePlacedAtTheSizesTheirLinesGive) {
    // The picture reaches as far as its gauges do: 200 + 58 = 258 across for the arm switch, 200 +
    // 244 = 444 down for the mode panel.
    const Png main = read_png(OUT / "placement/placement-0.png");
    EXPECT_EQ(main.width, 258);
    EXPECT_EQ(main.height, 444);
    // The points lie on either side of the gauges' edges. Climb starts at column 10 and is 147
    // wide, so its last column is 156: that one is covered and 157 is not.
    const struct {
        int x, y;
        bool covered;
        // clang-format off
    } points[] = {
        {10, 5, true},    {9, 5, false},   {156, 151, true}, {157, 151, false}, {156, 152, false},
        {200, 5, true},   {257, 56, true}, {258, 56, false}, {257, 57, false},  {199, 5, false},
        {0, 200, true},   {174, 443, true}, {175, 443, false}, {174, 199, false},
    };
    // clang-format on
    for (const auto& p : points) {
        if (main.rgba.empty()) break;
        EXPECT_EQ(main.alpha(p.x, p.y) == 255, p.covered) << "(" << p.x << ", " << p.y << ")";
        // The check above would count a half transparent pixel as uncovered; this one insists that
        // a pixel is either fully opaque or fully clear.
        EXPECT_TRUE(main.alpha(p.x, p.y) == 0 || main.alpha(p.x, p.y) == 255);
    }
    const Png second = read_png(OUT / "placement/placement-1.png");
    // This window keeps its own 100 x 60, although the annunciator would reach column 164. Its 42
    // rows end at row 41, so row 42 is clear.
    EXPECT_EQ(second.width, 100);
    EXPECT_EQ(second.height, 60);
    if (!second.rgba.empty()) {
        EXPECT_EQ(second.alpha(0, 0), 255);
        EXPECT_EQ(second.alpha(99, 41), 255);
        EXPECT_EQ(second.alpha(99, 42), 0);
    }
}

TEST(PanelhostOutput, ATracePlaysIntoOneFramePerRow) {
    // The number of frames expected comes from the trace itself, so adding rows to it needs no
    // change here.
    const size_t rows = designer::load_trace(CLIMB_TRACE).rows.size();
    // Frames are numbered from 1 and padded to four digits, so the first row's file is
    // frame-0001.png.
    auto frame = [](size_t n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04zu.png", n);
        return OUT / "climb-trace" / name;
    };
    for (size_t n = 1; n <= rows; ++n) ASSERT_TRUE(std::filesystem::exists(frame(n))) << frame(n);
    EXPECT_FALSE(std::filesystem::exists(frame(rows + 1)));
    const Png first = read_png(frame(1));
    // The trace needs at least ten rows, and the tenth must show a different picture from the
    // first.
    const Png climbing = read_png(frame(10));
    EXPECT_EQ(first.width, 147);
    EXPECT_EQ(first.height, 147);
    EXPECT_EQ(climbing.width, 147);
    EXPECT_NE(first.rgba, climbing.rgba);  // the needle has moved
}

// Most expected values are read from climb's own structures rather than written out here, so
// climb.json must come from a climb.gau built with the same records.
TEST(PanelhostOutput, InspectionOfClimbShowsItsRecords) {
    std::ifstream in(OUT / "climb.json");
    ASSERT_TRUE(in) << "no climb.json";
    std::stringstream text;
    text << in.rdbuf();
    const json::Value doc = json::parse(text.str());
    EXPECT_EQ(doc.at("linkage/module_id").string, "0x13");
    ASSERT_EQ(doc.at("gauges").array.size(), 1u);
    const json::Value& g = doc.at("gauges/0");
    EXPECT_EQ(g.at("gauge_name").string, climb_header.gauge_name);
    EXPECT_EQ(g.at("version").number, climb_header.version);
    EXPECT_EQ(g.at("size_x_mm").number, climb_header.size_x_mm);

    // The elements nest as they are drawn from: the background holds the needle, and the needle
    // holds the power flag, so each is reached through the one before.
    const json::Value& background = g.at("elements/0");
    EXPECT_EQ(background.at("resource_id").number, climb_background.header.resource_id);
    const json::Value& needle = background.at("children/0");
    EXPECT_EQ(needle.at("kind").string, "needle");
    EXPECT_EQ(needle.at("resource_id").number, climb_needle.header.resource_id);
    EXPECT_EQ(needle.at("position/x").number, climb_needle.header.position.x);
    EXPECT_EQ(needle.at("position/y").number, climb_needle.header.position.y);
    EXPECT_EQ(needle.at("source_var/0").number, climb_needle.source_var.id);
    const auto& scale = needle.at("scale").array;
    // The lengths must agree before the loop, which uses one index for both tables.
    ASSERT_EQ(scale.size(), climb_needle.scale_size);
    for (size_t i = 0; i < scale.size(); ++i) {
        EXPECT_EQ(scale[i].at("value").number, climb_needle.scale[i].value) << i;
        EXPECT_EQ(scale[i].at("pt/x").number, climb_needle.scale[i].pt.x) << i;
        EXPECT_EQ(scale[i].at("pt/y").number, climb_needle.scale[i].pt.y) << i;
    }
    const json::Value& flag = needle.at("children/0");
    EXPECT_EQ(flag.at("resource_id").number, power_flag.header.resource_id);
    EXPECT_EQ(flag.at("picture_count").number, power_flag.picture_count);

    // The list the install routine handed over, record by record.
    const json::Value& mouse = g.at("mouse_list");
    EXPECT_EQ(mouse.at("source").string, "install");
    const auto& records = mouse.at("records").array;
    size_t i = 0;
    // The gauge's list carries no count and ends at its MOUSE_RECT_EOL record, so i stops at the
    // number of rectangles before it.
    for (; climb_mouse_rect[i].rect_type != MOUSE_RECT_EOL; ++i) {
        // Stops the test if the JSON has fewer records than the gauge, before the next line
        // indexes past them.
        ASSERT_LT(i, records.size());
        EXPECT_EQ(records[i].at("box/width").number, climb_mouse_rect[i].relative_box.width);
    }
    // The end record is listed in the JSON too: three rectangles would leave i at 3 and give 4
    // records.
    EXPECT_EQ(records.size(), i + 1);
    EXPECT_EQ(records.back().at("type").string, "end_list");
}

}  // namespace

namespace {

// render examples/panel.cfg --set 106=1 draws what a script that loads the
// panel, sets 106 and runs one cycle snapshots, over the window's
// background_color=70,76,82 where no gauge is.
TEST(PanelhostOutput, RenderOfAPanelIsTheScriptsSnapshot) {
    const Png by_render = read_png(OUT / "render-panel/panel-by-render.png");
    const Png by_script = read_png(OUT / "render-panel/panel-by-script.png");
    // The size is settled first because the points below are indexed by it: (639, 349) is the very
    // last pixel, starting at byte 895996. A failed read has width 0 and ends the test here.
    ASSERT_EQ(by_render.width, 640);
    ASSERT_EQ(by_render.height, 350);
    // Compared as a plain truth value, so a mismatch does not print the 896000 bytes of each
    // picture.
    EXPECT_TRUE(by_render.rgba == by_script.rgba);
    const struct { int x, y; } bare[] = {{639, 349}, {635, 200}, {360, 200}, {0, 349}};
    for (const auto& p : bare) {
        const unsigned char* v =
            &by_render.rgba[(static_cast<size_t>(p.y) * by_render.width + p.x) * 4];
        // The alpha of 255 shows that a background colour fills the bare parts opaquely, unlike
        // the placement windows, whose bare pixels have alpha 0. As ints, the four bytes print as
        // numbers on failure.
        EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{70, 76, 82, 255}))
            << p.x << "," << p.y;
    }
}

}  // namespace
