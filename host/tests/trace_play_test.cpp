// A trace played on the fixture dial: its time column decides the cycles of
// each row, and its directives click, send events and check at their rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "error.h"
#include "fixture_gauges.h"
#include "session.h"
#include "session_fixture.h"
#include "trace_player.h"

namespace {

namespace fs = std::filesystem;

struct TracePlayTest : SessionFixture<> {
    fs::path folder;
    void SetUp() override {
        SessionFixture::SetUp();
        folder = fresh_test_folder("trace-play");
        write("panel.cfg", "[Window00]\ngauge00=dial!Dial, 0, 0\n");
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    // How the play ended: its exit code and its one line.
    struct Outcome {
        int exit_code = 0;
        std::string error;
    };
    Outcome play(const std::string& trace) {
        write("trace.csv", trace);
        const host::TraceOptions options{.gauges_dir = "", .out_dir = folder / "frames"};
        try {
            host::play_trace(*session, folder / "panel.cfg", folder / "trace.csv", options);
            return {};
        } catch (const host::Error& e) {
            return {e.exit_code, host::format_error(e)};
        }
    }
};

TEST_F(TracePlayTest, DirectivesRunAtTheirRowsAndTimeDecidesTheCycles) {
    const Outcome r = play(
        "time,10\n"
        "0,0\n"
        "@0 click 5,5              # the event child\n"
        "@0 click 15,5             # the mouse function child\n"
        "@0 expect events 0x10106\n"
        "0.5,50\n"
        "@0.5 event 0x4242 7\n"
        "@0.5 expect events 0x4242 7\n"
        "@0.5 expect needle Dial#1 = 50\n"
        "@0.5 expect var 10 = 50\n"
        "@0.5 snapshot row-two.png\n");
    EXPECT_EQ(r.exit_code, 0) << r.error;
    // Row one lasts half a second, nine cycles at eighteen a second; the last row one.
    EXPECT_EQ(fixture::record().needle_args.size(), 10u);
    EXPECT_EQ(fixture::record().mouse_calls.size(), 1u);
    for (const char* frame : {"frame-0001.png", "frame-0002.png", "row-two.png"}) {
        EXPECT_TRUE(fs::exists(folder / "frames" / frame)) << frame;
    }
}

TEST_F(TracePlayTest, AFailedCheckEndsThePlayAtItsLine) {
    const Outcome r = play(
        "time,10\n"
        "0,0\n"
        "1,50\n"
        "@1 expect needle Dial#1 = 49\n"
        "2,60\n");
    EXPECT_EQ(r.exit_code, 1);
    const std::string where = (folder / "trace.csv").generic_string() + ":4: expected needle";
    EXPECT_EQ(r.error.rfind(where, 0), 0u) << r.error;
    // The failed row's frame is never written; the row before it was.
    EXPECT_FALSE(fs::exists(folder / "frames" / "frame-0002.png"));
    EXPECT_TRUE(fs::exists(folder / "frames" / "frame-0001.png"));
}

}  // namespace
