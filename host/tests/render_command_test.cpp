// panelhost render of a panel.cfg, run natively through its command handler on
// the fixture modules: the window's picture at its size, the gauges over the
// window's background_color, the --window chosen, and its mistakes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "command_line.h"
#include "commands.h"
#include "fixture_gauges.h"
#include "picture_compare.h"
#include "session_fixture.h"

namespace {

// The fixture modules, found by file name in whatever gauges folder a panel names.
class AnyFolderPlatform : public fixture::Platform {
public:
    // Cuts a path such as /some/folder/dial.gau down to dial.gau before the base class looks it
    // up. The folder part thus has no say in which module is opened, and a test may name its own
    // temporary folder as the gauges folder without putting module files there.
    host::OpenedModule open(const std::string& path) override {
        return fixture::Platform::open(std::filesystem::path(path).filename().string());
    }
};

// Matches the signature that open_platform wants; the number passed in is ignored. Each call makes
// a new platform, owned by the caller.
std::unique_ptr<host::ModulePlatform> open_fixture_platform(double) {
    return std::make_unique<AnyFolderPlatform>();
}

// The program folder is one that should not exist. Without --gauges the command looks in
// /nowhere/gauges, which is why that path stands in the expected text of the unknown module below.
const host::CommandHost FIXTURE_HOST{.program_dir = "/nowhere",
                                     .open_platform = open_fixture_platform};

struct RenderPanelTest : testing::Test {
    std::filesystem::path folder;
    void SetUp() override {
        // Reset before as well as after, so a test does not depend on what ran earlier in the same
        // process.
        fixture::reset();
        folder = fresh_test_folder("render-panel");
    }
    void TearDown() override { fixture::reset(); }

    std::string file(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder / name;
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Runs "panelhost render ARGS..."; the error line, "" when it ran through.
    std::string render(std::vector<std::string> args) {
        args.insert(args.begin(), "render");
        try {
            // Parsing stands inside the try, so a mistake in the arguments comes back as text just
            // like one met while running.
            const host::CommandLine line = host::parse_command_line(args);
            EXPECT_EQ(host::find_command("render")->run(line, FIXTURE_HOST), host::EXIT_DONE);
        } catch (const host::Error& e) {
            return host::format_error(e);
        }
        return "";
    }
    host::Pixel pixel(const host::RgbaPicture& p, int x, int y) {
        // Four bytes a pixel, rows without gaps: (44, 44) in a picture 100 wide starts at byte (44
        // * 100 + 44) * 4 = 17776. Nothing checks the range, so x and y must lie inside the
        // picture.
        const uint8_t* v = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        return {v[0], v[1], v[2], v[3]};
    }
};

// The dial is 40 x 40.
TEST_F(RenderPanelTest, TheWindowIsDrawnOverItsBackgroundColour) {
    const std::string cfg = file("panel.cfg",
                                 "[Window00]\n"
                                 "size_mm=100,50\n"
                                 "background_color=10,0x20,30\n"
                                 "gauge00=dial!Dial, 5, 5\n"
                                 "[Window01]\n"
                                 "size_mm=30,30\n"
                                 "gauge00=shared!Shared, 0, 0, 20, 20\n");
    const std::string out = (folder / "panel.png").string();
    ASSERT_EQ(render({cfg, "--gauges", folder.string(), "--out", out}), "");
    const host::RgbaPicture main = host::read_png_file(out);
    ASSERT_EQ(main.width, 100);
    ASSERT_EQ(main.height, 50);
    EXPECT_EQ(pixel(main, 0, 0), host::opaque(10, 32, 30));
    EXPECT_EQ(pixel(main, 99, 49), host::opaque(10, 32, 30));
    EXPECT_EQ(pixel(main, 44, 44), fixture::DIAL_FACE);
    // A dial placed at 5 covers 5 to 44, so 44 is its last pixel and 45 is background again.
    EXPECT_EQ(pixel(main, 45, 45), host::opaque(10, 32, 30));

    // Window 1 has no background_color: transparent where no gauge is.
    ASSERT_EQ(render({cfg, "--window", "1", "--gauges", folder.string(), "--out", out}), "");
    const host::RgbaPicture second = host::read_png_file(out);
    ASSERT_EQ(second.width, 30);
    ASSERT_EQ(second.height, 30);
    EXPECT_EQ(pixel(second, 25, 25), host::Pixel{});
}

TEST_F(RenderPanelTest, MistakesNameTheFile) {
    const std::string cfg = file("panel.cfg", "[Window00]\ngauge00=dial!Dial, 5, 5\n");
    const std::string empty = file("empty.cfg", "; nothing\n");
    const std::string out = (folder / "x.png").string();
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{cfg, "--window", "3", "--out", out}, cfg + ": no window 3 (the windows are 0)"},
        {{empty, "--out", out}, empty + ": no [WindowNN] section"},
        {{file("bad.cfg", "[Window00]\ngauge00=nothing!Dial, 5, 5\n"), "--out", out},
         (folder / "bad.cfg").string() +
             ":2: unknown module \"nothing\": there is no /nowhere/gauges/nothing.gau (there is no "
             "folder /nowhere/gauges)"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.args), c.error);
    // The cases share one output path, so this one check covers them all.
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
