/*
 * Runs the whole tool in-process on small tables and checks its status, its output and the files
 * it leaves. run_tool builds an argv, captures stdout and stderr round the call to run and returns
 * both texts with the status. The sample table pairs a picture that mixes exact corner areas with
 * a gradient and one left blank. RunTest gives each test a scratch folder and removes it before
 * and after.
 */
#include "artwork.h"
#include "draw.h"

#include "bmp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace artwork {
namespace {

constexpr Rgb FLAG_RED{189, 45, 45};
constexpr Rgb FACE{10, 10, 10};

// Exact areas beside an antialiased gradient disc, which alone brings far more
// colours than a palette holds.
void draw_sample(cairo_t* cr, int, int) {
    cairo_pattern_t* sweep = cairo_pattern_create_linear(0, 0, 40, 30);
    cairo_pattern_add_color_stop_rgb(sweep, 0, 1, 0.2, 0);
    cairo_pattern_add_color_stop_rgb(sweep, 0.5, 0, 0.7, 1);
    cairo_pattern_add_color_stop_rgb(sweep, 1, 0.9, 0.9, 0.1);
    cairo_set_source(cr, sweep);
    // 7 radians is just over a full turn of about 6.28, so the circle closes. The disc spans x 6.5
    // to 33.5 and y 1.5 to 28.5, clear of both rectangles.
    cairo_arc(cr, 20, 15, 13.5, 0, 7);
    cairo_fill(cr);
    // cairo_set_source took its own reference; this gives back only the one from creation.
    cairo_pattern_destroy(sweep);
    // The two areas sit in opposite corners, pixels (0, 0) to (4, 3) and (36, 26) to (40, 29), so
    // a flipped picture would show.
    fill_pixels(cr, 0, 0, 5, 4, FLAG_RED);
    fill_pixels(cr, 36, 26, 5, 4, FACE);
}

void draw_nothing(cairo_t*, int, int) {}

// Neither width is a multiple of 4, so rows are padded from 41 to 44 bytes and from 3 to 4.
const std::vector<BitmapSpec> sample_table{
    {.id = 77, .width = 41, .height = 30, .what = "sample", .draw = draw_sample,
     .exact_colours = {FLAG_RED, FACE}},
    {.id = 78, .width = 3, .height = 1, .what = "blank", .draw = draw_nothing, .exact_colours = {}},
};

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

RunResult run_tool(const std::vector<std::string>& args, std::span<const BitmapSpec> table) {
    std::vector<std::string> words{"sample_artwork"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers go in only once words is complete, as growing it could move the strings. words must
    // outlive the call to run.
    for (std::string& w : words) argv.push_back(w.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = run(int(argv.size()), argv.data(), table);
    std::fflush(stdout);
    return RunResult{status, testing::internal::GetCapturedStdout(),
                     testing::internal::GetCapturedStderr()};
}

long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

class RunTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::remove_all(root); }
    void TearDown() override { std::filesystem::remove_all(root); }
    const std::filesystem::path root =
        test::private_folder(testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(RunTest, DrawsEveryBitmapAsPalettisedBmpWithAMatchingPreview) {
    const auto folder = root / "new" / "art";  // created with its parents
    const RunResult r = run_tool({folder.string()}, sample_table);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lines(r.out), 2) << r.out;

    const test::BmpFile bmp = test::read_bmp((folder / "77.bmp").string());
    ASSERT_EQ(bmp.width(), 41);
    ASSERT_EQ(bmp.height(), 30);
    ASSERT_EQ(bmp.bytes.size(), bmp.pixels_at() + 44u * 30u);
    EXPECT_EQ(bmp.colour(0, 0), FLAG_RED);
    EXPECT_EQ(bmp.colour(4, 3), FLAG_RED);
    EXPECT_EQ(bmp.colour(40, 29), FACE);
    EXPECT_EQ(bmp.colour(20, 0), BLACK);  // the disc's top edge lies below row 0
    // The disc's centre is the middle of the gradient, where the stop at 0.5 sets a bright blue.
    EXPECT_NE(bmp.colour(20, 15), BLACK);

    cairo_surface_t* png = cairo_image_surface_create_from_png((folder / "77.png").string().c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(png), 41);
    ASSERT_EQ(cairo_image_surface_get_height(png), 30);
    const unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    // Every pixel of the preview is compared with the colour looked up through the BMP's palette,
    // so both files must show the same quantised picture.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 41; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            const Rgb seen{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
            ASSERT_EQ(seen, bmp.colour(x, y)) << "the preview differs at " << x << "," << y;
        }
    }
    cairo_surface_destroy(png);

    const test::BmpFile blank = test::read_bmp((folder / "78.bmp").string());
    EXPECT_EQ(blank.colour(0, 0), BLACK);
    EXPECT_EQ(blank.colour(2, 0), BLACK);
}

TEST_F(RunTest, ReportsEachFaultOnOneLineAndFails) {
    std::filesystem::create_directories(root / "art" / "77.bmp");  // a folder where a file goes
    std::ofstream(root / "file") << "not a folder";
    const BitmapSpec flat{.id = 5, .width = 4, .height = 0, .what = "flat", .draw = draw_nothing,
                          .exact_colours = {}};
    // The valid entry comes first, so the fault is found only by checking the whole table before
    // any work starts.
    const std::vector<BitmapSpec> bad_size{sample_table[1], flat};
    const std::vector<BitmapSpec> twice{sample_table[1], sample_table[1]};

    struct Case {
        const char* fault;
        std::vector<std::string> args;
        // A view only: the vectors it refers to must outlive the cases.
        std::span<const BitmapSpec> table;
    };
    // The folders sized and twice are named by no other case, so their absence afterwards shows
    // that run stopped before creating its folder.
    const Case cases[] = {
        {"no output folder", {}, sample_table},
        {"folder under a file", {(root / "file" / "art").string()}, sample_table},
        {"bitmap file not writable", {(root / "art").string()}, sample_table},
        {"size not positive", {(root / "sized").string()}, bad_size},
        {"id listed twice", {(root / "twice").string()}, twice},
    };
    for (const Case& c : cases) {
        const RunResult r = run_tool(c.args, c.table);
        EXPECT_NE(r.status, 0) << c.fault;
        EXPECT_EQ(lines(r.err), 1) << c.fault << ": " << r.err;
    }
    // A faulty table is refused before anything is drawn.
    EXPECT_FALSE(std::filesystem::exists(root / "sized"));
    EXPECT_FALSE(std::filesystem::exists(root / "twice"));
}

}  // namespace
}  // namespace artwork
