// A trace played on the fixture dial: its time column decides the cycles of
// each row, and its directives click, send events and check at their rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "error.h"
#include "fixture_gauges.h"
#include "frame_writer.h"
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
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
    }
    // How the play ended: its exit code and its one line.
    struct Outcome {
        int exit_code = 0;
        std::string error;
    };
    Outcome play(const std::string& trace, const std::string& frames = "frames",
                 unsigned writers = host::FrameWriter::processors(), bool areas = false) {
        write("trace.csv", trace);
        const host::TraceOptions options{
            .gauges_dir = "", .out_dir = folder / frames, .areas = areas, .frame_writers = writers};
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

// Every file of the folder by name, with its bytes.
std::map<std::string, std::string> files_in(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream f(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(f),
                                                   std::istreambuf_iterator<char>()};
    }
    return files;
}

// The frames and snapshots of a play on worker threads are the files the
// calling thread alone writes, byte for byte, however many workers there are;
// a snapshot directive that writes one file twice leaves the later picture.
TEST_F(TracePlayTest, WorkerThreadsWriteTheFilesOfAPlayOnOneThread) {
    std::string trace = "time,10\n";
    for (int row = 0; row < 40; ++row) {
        trace += std::to_string(row * 0.1) + "," + std::to_string((row * 37) % 100) + "\n";
        if (row % 7 == 3) trace += "@" + std::to_string(row * 0.1) + " snapshot again.png\n";
    }
    ASSERT_EQ(play(trace, "one", 0).error, "");
    const std::map<std::string, std::string> one = files_in(folder / "one");
    ASSERT_EQ(one.size(), 41u);
    EXPECT_NE(one.at("frame-0001.png"), one.at("frame-0002.png"));
    EXPECT_EQ(one.at("again.png"), one.at("frame-0039.png"));  // the last row with the directive
    for (unsigned writers : {1u, 3u, 8u}) {
        SCOPED_TRACE(writers);
        fresh();
        ASSERT_EQ(play(trace, "pool-" + std::to_string(writers), writers).error, "");
        const std::map<std::string, std::string> pool =
            files_in(folder / ("pool-" + std::to_string(writers)));
        ASSERT_EQ(pool.size(), one.size());
        for (const auto& [name, bytes] : one)
            EXPECT_TRUE(pool.count(name) && pool.at(name) == bytes) << name;
    }
    // Frames with the click areas are drawn on the calling thread, and written
    // by the workers all the same.
    fresh();
    ASSERT_EQ(play(trace, "areas-one", 0, true).error, "");
    const std::map<std::string, std::string> areas_one = files_in(folder / "areas-one");
    EXPECT_NE(areas_one.at("frame-0001.png"), one.at("frame-0001.png"));
    fresh();
    ASSERT_EQ(play(trace, "areas-pool", 3, true).error, "");
    const std::map<std::string, std::string> areas_pool = files_in(folder / "areas-pool");
    ASSERT_EQ(areas_pool.size(), areas_one.size());
    for (const auto& [name, bytes] : areas_one) {
        EXPECT_TRUE(areas_pool.count(name) && areas_pool.at(name) == bytes) << name;
    }
}

// A frame that cannot be written ends the play at its row's line, whether the
// calling thread or a worker found it.
TEST_F(TracePlayTest, AFrameThatCannotBeWrittenIsReportedAtItsRow) {
    const std::string trace = "time,10\n0,0\n0.1,10\n0.2,20\n0.3,30\n0.4,40\n";
    for (unsigned writers : {0u, 4u}) {
        SCOPED_TRACE(writers);
        fresh();
        const std::string frames = "blocked-" + std::to_string(writers);
        fs::create_directories(folder / frames / "frame-0003.png");
        const Outcome r = play(trace, frames, writers);
        EXPECT_EQ(r.exit_code, 1);
        const std::string where = (folder / "trace.csv").generic_string() + ":4: ";
        EXPECT_EQ(r.error.rfind(where, 0), 0u) << r.error;
        EXPECT_NE(r.error.find("frame-0003.png"), std::string::npos) << r.error;
    }
}

}  // namespace

namespace {

// Progress is told as each row starts, counting the rows played before it,
// and never beyond the trace, a snapshot directive named like a frame included.
TEST_F(TracePlayTest, ProgressCountsTheRowsPlayed) {
    write("trace.csv",
          "time,10\n"
          "0,0\n"
          "@0 snapshot frame-0002.png\n"
          "1,50\n"
          "@1 expect needle Dial#1 = 50\n"
          "2,60\n");
    std::vector<std::pair<size_t, size_t>> told;
    host::TraceOptions options{.gauges_dir = "", .out_dir = folder / "frames", .frame_writers = 0};
    options.progress = [&](size_t done, size_t rows) { told.emplace_back(done, rows); };
    host::play_trace(*session, folder / "panel.cfg", folder / "trace.csv", options);
    ASSERT_FALSE(told.empty());
    std::map<size_t, int> calls_per_count;
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, 3u);
        if (i > 0) {
            EXPECT_GE(told[i].first, told[i - 1].first);
        }
        ++calls_per_count[told[i].first];
    }
    // Each row's commands: its value, its cycles, its directives, its frame.
    EXPECT_EQ(told.front().first, 0u);
    EXPECT_EQ(told.back().first, 2u);
    EXPECT_EQ(calls_per_count.size(), 3u);
}

}  // namespace
