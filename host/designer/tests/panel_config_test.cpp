/*
 * Tests how panel.cfg text becomes windows and gauge placements, and how bad text is turned down.
 * Input that should be read goes through parsed(), which reports an unexpected error as a test
 * failure; input that may be refused goes through error_of(), which gives the error as one string
 * with file and line. Most tests parse text from memory under the name "panel.cfg", while the
 * loading test uses real paths. The last tests cover module names, which the parser and the path
 * helpers have to treat alike.
 */
#include "panel_config.h"

#include <gtest/gtest.h>

#include "refusal.h"
#include "text.h"

#include <filesystem>
#include <fstream>

namespace designer {
namespace {

// A host::Error is recorded as a failure with its full text, and the caller carries on with an
// empty config that has no windows.
PanelConfig parsed(std::string_view text) {
    try {
        return parse_panel_config(text, "panel.cfg");
    } catch (const host::Error& e) {
        ADD_FAILURE() << host::format_error(e);
        return {};
    }
}

// An empty string from refusal() means nothing was thrown. It becomes "no error", so a table row
// can also state that its text is accepted.
std::string error_of(std::string_view text) {
    const std::string message = refusal([&] { parse_panel_config(text, "panel.cfg"); });
    return message.empty() ? "no error" : message;
}

// Every form of gauge line, both comment kinds, mixed-case names and keys, stray
// whitespace, unknown keys and sections, CRLF line ends.
constexpr std::string_view every_form =
    "// written by hand\r\n"
    "[WINDOW TITLES]\r\n"
    "Window00=Main Panel   ; the big one\r\n"
    "window01 = Autopilot\r\n"
    "\r\n"
    "[Views]\r\n"
    "gauge00=ignored!Here, 1, 2\r\n"
    "[Window00]\r\n"
    "SIZE_MM = 640 , 480\r\n"
    "position=7\r\n"
    "visible=1 // shown at start\r\n"
    "ident=MAIN_PANEL\r\n"
    "Gauge00=talvik!talvik, 10, 20\r\n"
    "gauge01 = climb!ZEL CLIMB ,  300,  5 , 120   ; width only\r\n"
    "  GAUGE02=modepanel!ZEL10 Autopilot Panel,0,200,175,61\r\n"
    "[ window01 ]\r\n"
    "gauge00=engine!OIL1_Indicator,-4,0\r\n";

TEST(PanelConfig, ReadsEveryFormOfGaugeLine) {
    PanelConfig config = parsed(every_form);
    // The gauge line under [Views] makes no window, which leaves the two [WindowNN] sections.
    ASSERT_EQ(config.windows.size(), 2u);

    const PanelWindow& main = config.windows[0];
    EXPECT_EQ(main.number, 0u);
    // The "; the big one" comment and the blanks before it are not part of the title.
    EXPECT_EQ(main.title, "Main Panel");
    EXPECT_EQ(main.line, 8);
    ASSERT_TRUE(main.size_mm);
    EXPECT_EQ(main.size_mm->width, 640);
    EXPECT_EQ(main.size_mm->height, 480);
    // Unknown keys are kept in file order. size_mm and the gauge lines have fields of their own
    // and are not repeated here.
    ASSERT_EQ(main.other_settings.size(), 3u);
    EXPECT_EQ(main.other_settings[0].key, "position");
    EXPECT_EQ(main.other_settings[1].value, "1");
    EXPECT_EQ(main.other_settings[2].key, "ident");
    EXPECT_EQ(main.other_settings[2].value, "MAIN_PANEL");

    ASSERT_EQ(main.gauges.size(), 3u);
    const GaugePlacement& talvik = main.gauges[0];
    EXPECT_EQ(talvik.module, "talvik");
    EXPECT_EQ(talvik.gauge_name, "talvik");
    EXPECT_EQ(talvik.x, 10);
    EXPECT_EQ(talvik.y, 20);
    EXPECT_FALSE(talvik.width);
    EXPECT_FALSE(talvik.height);
    EXPECT_EQ(talvik.line, 13);

    const GaugePlacement& climb = main.gauges[1];
    EXPECT_EQ(climb.gauge_name, "ZEL CLIMB");
    EXPECT_EQ(climb.x, 300);
    EXPECT_EQ(climb.y, 5);
    EXPECT_EQ(climb.width, 120);
    // A height left out stays unset and is not filled in by the parser; drawn_size() works it out
    // from the bitmap.
    EXPECT_FALSE(climb.height);
    // The number comes from the key, here gauge01.
    EXPECT_EQ(climb.number, 1u);

    const GaugePlacement& panel = main.gauges[2];
    EXPECT_EQ(panel.module, "modepanel");
    EXPECT_EQ(panel.gauge_name, "ZEL10 Autopilot Panel");
    EXPECT_EQ(panel.width, 175);
    EXPECT_EQ(panel.height, 61);
    EXPECT_EQ(panel.line, 15);

    const PanelWindow& autopilot = config.windows[1];
    EXPECT_EQ(autopilot.number, 1u);
    EXPECT_EQ(autopilot.title, "Autopilot");
    EXPECT_FALSE(autopilot.size_mm);
    ASSERT_EQ(autopilot.gauges.size(), 1u);
    EXPECT_EQ(autopilot.gauges[0].gauge_name, "OIL1_Indicator");
    // A gauge may start left of its window's edge, so x can be negative.
    EXPECT_EQ(autopilot.gauges[0].x, -4);
}

TEST(PanelConfig, TitlesMayFollowTheirWindowsAndWindowsMayLackThem) {
    // The text opens with a UTF-8 byte order mark, which must be skipped for the first header to
    // be recognised. Titles are matched by number and not by spelling, so window2 names
    // [Window02], and they can be attached only once the whole file is read.
    PanelConfig config = parsed(
        "\xEF\xBB\xBF[Window02]\n"
        "gauge00=a!b,0,0\n"
        "[Window05]\n"
        "[Window Titles]\n"
        "window2=Late title\n");
    ASSERT_EQ(config.windows.size(), 2u);
    EXPECT_EQ(config.windows[0].title, "Late title");
    EXPECT_EQ(config.windows[1].number, 5u);
    EXPECT_EQ(config.windows[1].title, "");
}

TEST(PanelConfig, KeysThatOnlyLookLikeGaugeKeysAreUnknownKeys) {
    // A gauge key is "gauge" followed by digits alone. The first three keys break that, so their
    // values are kept as settings and never parsed as placements.
    PanelConfig config = parsed(
        "[Window00]\n"
        "gauges=whatever\n"
        "gauge=x!y,1,2\n"
        "gauge0a=x!y,1,2\n"
        "gauge03=climb!ZEL CLIMB,1,2\n");
    ASSERT_EQ(config.windows[0].gauges.size(), 1u);
    // It is the first gauge in the list but keeps number 3 from its key; position and number are
    // separate things.
    EXPECT_EQ(config.windows[0].gauges[0].number, 3u);
    EXPECT_EQ(config.windows[0].other_settings.size(), 3u);
}

// background_color=R,G,B, each 0-255 in decimal or 0x hex; a form the host
// cannot read is a warning and leaves the window transparent, since the
// simulator may have taken the file as it is.
TEST(PanelConfig, BackgroundColour) {
    // Blanks round each part are allowed, and a leading zero does not mean octal: 010 is 10, not
    // 8. Each part is held to 0 to 255, and there must be exactly three of them.
    const struct {
        const char* value;
        std::optional<Rgb> colour;
    } cases[] = {
        {"0,0,0", Rgb{0, 0, 0}},
        {" 40 , 0x50, 255 ", Rgb{40, 80, 255}},
        {"010,20,30", Rgb{10, 20, 30}},
        {"256,0,0", std::nullopt},
        {"1,2", std::nullopt},
        {"1,2,3,4", std::nullopt},
        {"-1,2,3", std::nullopt},
        {"black", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const PanelConfig config = parsed("[Window00]\nbackground_color=" + std::string(c.value) +
                                          "\ngauge00=climb!ZEL CLIMB,1,2\n");
        ASSERT_EQ(config.windows.size(), 1u);
        const std::optional<Rgb>& found = config.windows[0].background_color;
        // Must stop the test on a mismatch, since found is dereferenced below whenever a colour is
        // expected.
        ASSERT_EQ(found.has_value(), c.colour.has_value());
        EXPECT_EQ(config.windows[0].gauges.size(), 1u);
        if (c.colour) {
            EXPECT_EQ(found->red, c.colour->red);
            EXPECT_EQ(found->green, c.colour->green);
            EXPECT_EQ(found->blue, c.colour->blue);
            EXPECT_TRUE(config.warnings.empty());
        } else {
            ASSERT_EQ(config.warnings.size(), 1u);
            EXPECT_EQ(config.warnings[0].line, 2);
            // The warning quotes the value without its outer blanks, hence the trim here; an empty
            // value is quoted as "".
            EXPECT_EQ(config.warnings[0].message,
                      "background_color wants red,green,blue, each 0 to 255, found \"" +
                          std::string(designer::trim(c.value)) +
                          "\"; the window's background stays transparent");
        }
        // A colour that could not be read does not fall back to being an unknown key.
        EXPECT_TRUE(config.windows[0].other_settings.empty());
    }
}

// A piece of panel.cfg text and the entire error it must give, or "no error".
struct BadInput {
    const char* text;
    const char* message;
};

// Duplicates go by number: gauge7 and gauge07 are both 7, and [Window00] and [window0] are the
// same window. Numbers must be whole and complete, so "1O" with a letter O is refused, not read as
// 1. The pixel limit is on the product: 8192 x 8192 and 16384 x 4096 both give 67108864 and pass,
// while 8193 x 8192 gives 67117056 and fails.
const BadInput bad_inputs[] = {
    {"[Window00]\ngauge00=climb ZEL CLIMB, 0, 0\n",
     "panel.cfg:2: expected \"module!Gauge Name, x, y\""},
    {"[Window00]\ngauge00=climb!ZEL CLIMB, 0\n",
     "panel.cfg:2: expected \"module!Gauge Name, x, y\""},
    {"[Window00]\ngauge00=\n", "panel.cfg:2: expected \"module!Gauge Name, x, y\""},
    {"[Window00]\ngauge00=!ZEL CLIMB, 0, 0\n", "panel.cfg:2: expected \"module!Gauge Name, x, y\""},
    {"[Window00]\ngauge00=climb!  , 0, 0\n", "panel.cfg:2: expected \"module!Gauge Name, x, y\""},
    {"[Window00]\n\ngauge00=climb!ZEL CLIMB, 1O, 0\n",
     "panel.cfg:3: expected a whole number for x, found \"1O\""},
    {"[Window00]\ngauge00=climb!ZEL CLIMB, 0, \n",
     "panel.cfg:2: expected a whole number for y, found \"\""},
    {"[Window00]\ngauge00=climb!ZEL CLIMB, 0, 0, 1.5\n",
     "panel.cfg:2: expected a whole number for width, found \"1.5\""},
    {"[Window00]\ngauge00=climb!ZEL CLIMB, 0, 0, 0\n",
     "panel.cfg:2: expected width from 1 to 16384, found \"0\""},
    {"[Window00]\ngauge00=climb!ZEL CLIMB, 0, 0, 10, -3\n",
     "panel.cfg:2: expected height from 1 to 16384, found \"-3\""},
    {"[Window00]\ngauge00=climb!ZEL CLIMB, 99999, 0\n",
     "panel.cfg:2: expected x from -16384 to 16384, found \"99999\""},
    {"[Window00]\ngauge00=climb!ZEL CLIMB, 0, 0, 1, 2, 3\n",
     "panel.cfg:2: expected at most \"module!Gauge Name, x, y, width, height\""},
    {"[Window00]\ngauge00=a!b,0,0\ngauge01=a!c,0,0\nGAUGE00=a!d,0,0\n",
     "panel.cfg:4: duplicate gauge00 (first on line 2)"},
    {"[Window00]\ngauge7=a!b,0,0\ngauge07=a!c,0,0\n",
     "panel.cfg:3: duplicate gauge07 (first on line 2)"},
    {"gauge00=climb!ZEL CLIMB, 0, 0\n",
     "panel.cfg:1: expected gauge lines inside a [WindowNN] section"},
    {"[Window Titles]\nwindow00=Main\ngauge00=climb!ZEL CLIMB, 0, 0\n",
     "panel.cfg:3: expected gauge lines inside a [WindowNN] section"},
    {"[Window00]\ngauge00=../../evil!x, 0, 0\n",
     "panel.cfg:2: expected a module name without folders, found \"../../evil\""},
    {"[Window00]\ngauge00=C:evil!x, 0, 0\n",
     "panel.cfg:2: expected a module name without folders, found \"C:evil\""},
    {"[Window00]\nsize_mm=640\n", "panel.cfg:2: expected \"size_mm=width,height\""},
    {"[Window00]\nsize_mm=640,0\n",
     "panel.cfg:2: expected size_mm from 1 to 16384, found \"640,0\""},
    {"[Window00]\nsize_mm=1e9,10\n", "panel.cfg:2: expected \"size_mm=width,height\""},
    // Each side may be 16384, but not both: no picture that large fits in memory.
    {"[Window00]\nsize_mm=16384,16384\n",
     "panel.cfg:2: expected size_mm of at most 67108864 pixels (8192 x 8192), found "
     "\"16384,16384\""},
    {"[Window00]\nsize_mm=8193,8192\n",
     "panel.cfg:2: expected size_mm of at most 67108864 pixels (8192 x 8192), found \"8193,8192\""},
    {"[Window00]\nsize_mm=16384,4097\n",
     "panel.cfg:2: expected size_mm of at most 67108864 pixels (8192 x 8192), found "
     "\"16384,4097\""},
    {"[Window00]\nsize_mm=8192,8192\n", "no error"},
    {"[Window00]\nsize_mm=16384,4096\n", "no error"},
    {"[Window00\n", "panel.cfg:1: expected \"]\" at the end of the section name"},
    {"[Window00]\nthis line has no equals sign\n", "panel.cfg:2: expected \"key=value\""},
    {"[Window00]\n[window0]\n", "panel.cfg:2: duplicate section [window0] (first on line 1)"},
};

TEST(PanelConfig, ABadLineIsOneErrorNamingFileAndLine) {
    for (const BadInput& input : bad_inputs) {
        // The text is added to the failure because all rows share this one line.
        EXPECT_EQ(error_of(input.text), input.message) << input.text;
    }
}

TEST(PanelConfig, UnknownSectionsAreIgnoredWhole) {
    // A line without "=" is an error inside a window section, but in an unknown section it is
    // skipped together with a gauge line that would not parse.
    PanelConfig config = parsed(
        "[Vcockpit01]\n"
        "gauge00=vc!anything at all\n"
        "free text without a key\n"
        "[Window00]\n"
        "gauge00=a!b,0,0\n");
    ASSERT_EQ(config.windows.size(), 1u);
    EXPECT_EQ(config.windows[0].gauges.size(), 1u);
}

TEST(PanelConfig, LoadNamesTheFileInErrors) {
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "designer_panel_load";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "panel.cfg";
    // The stream is a temporary, so it is closed and its text written out by the end of this
    // statement, before the file is loaded.
    std::ofstream(file) << "[Window00]\ngauge00=climb\n";
    // The error names the path as it was passed in, folders included, where parse_panel_config()
    // uses the name it is given.
    EXPECT_EQ(refusal([&] { load_panel_config(file); }),
              file.string() + ":2: expected \"module!Gauge Name, x, y\"");

    // A file that cannot be read is no syntax error: no line, exit code 1.
    EXPECT_EQ(refusal([&] { load_panel_config(dir / "missing.cfg"); }, host::EXIT_FAILED),
              (dir / "missing.cfg").string() + ": cannot read the file: it does not exist");
}

// A module name only ever names a file inside the gauges folder: both the
// panel.cfg and the script's gauge line refuse any other.
TEST(PanelConfig, ModuleNamesNeverLeaveTheGaugesFolder) {
    using namespace std::string_literals;
    // The names are std::string because one holds a NUL: as a plain C string "climb\0x" would end
    // at "climb" and look acceptable. Dots matter only when they are the whole name, so "..climb"
    // is plain while "." and ".." are not. Separators of both kinds, a drive colon and control
    // characters are refused.
    const struct {
        std::string name;
        bool plain;
        // clang-format off
    } names[] = {
        {"climb", true},        {"my gauges.v2", true}, {"..climb", true},     {"", false},
        {".", false},           {"..", false},          {"../climb", false},   {"sub/climb", false},
        {"..\\climb", false},   {"C:climb", false},     {"climb\0x"s, false},  {"cl\timb", false},
        {"climb\x7f", false},
    };
    // clang-format on
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(is_plain_module_name(n.name), n.plain);
        // An empty name is refused with the message about the form of the line, not the one about
        // folders, so the comparison below would not fit it.
        if (n.name.empty()) continue;
        const std::string cfg = "[Window00]\ngauge00=" + n.name + "!Gauge, 0, 0\n";
        const bool refused =
            error_of(cfg).starts_with("panel.cfg:2: expected a module name without folders");
        // Ties the parser to is_plain_module_name(): a name must be accepted by both or refused by
        // both.
        EXPECT_EQ(refused, !n.plain) << error_of(cfg);
    }
}

TEST(PanelConfig, ModulesAreGauFilesInTheGaugesFolder) {
    // The module name goes in without an extension; the function adds ".gau".
    EXPECT_EQ(gauge_module_path("gauges", "modepanel"),
              std::filesystem::path("gauges/modepanel.gau"));
    EXPECT_EQ(gauge_module_path("/opt/sim/gauges", "climb"),
              std::filesystem::path("/opt/sim/gauges/climb.gau"));
}

// The host adds ".gau" to find the file, so a name written with it names the
// same module, never a file "climb.gau.gau".
TEST(PanelConfig, AModuleWrittenWithItsExtensionIsTheSameModule) {
    // One ".gau" is taken off, in any mix of case, and the rest keeps its spelling: CLIMB.GAU
    // gives CLIMB. Only the last one goes, so climb.gau.gau leaves climb.gau. Without the dot, or
    // with a longer ending such as .gauge, the name is unchanged.
    const struct {
        const char* written;
        const char* module;
        // clang-format off
    } names[] = {
        {"climb", "climb"},         {"climb.gau", "climb"},         {"CLIMB.GAU", "CLIMB"},
        {"climb.Gau", "climb"},     {"climb.gau.gau", "climb.gau"}, {"climbgau", "climbgau"},
        {"climb.ga", "climb.ga"},   {"climb.gauge", "climb.gauge"},
    };
    // clang-format on
    for (const auto& n : names) {
        SCOPED_TRACE(n.written);
        EXPECT_EQ(module_as_written(n.written), n.module);
        const PanelConfig config =
            parsed(std::string("[Window00]\ngauge00=") + n.written + "!G, 0, 0\n");
        // If parsed() had to return an empty config, at() throws and the test fails, where []
        // would read past the end.
        EXPECT_EQ(config.windows.at(0).gauges.at(0).module, n.module);
    }
    // Taking the extension off leaves no name at all, so this is refused like a line with nothing
    // before the "!".
    EXPECT_EQ(error_of("[Window00]\ngauge00=.gau!G, 0, 0\n"),
              "panel.cfg:2: expected \"module!Gauge Name, x, y\"");
}

}  // namespace
}  // namespace designer
