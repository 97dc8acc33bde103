#pragma once

// Plays a flight trace on a panel. Each row sets its variables, runs its
// directives, as many panel cycles as its time takes at the simulator's rate,
// and writes one numbered frame, OUT_DIR/frame-0001.png, frame-0002.png, ...,
// that other tools can join into an animation. The first failed expectation
// ends the play with the trace's line.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "frame_writer.h"
#include "session.h"

namespace host {

// How often the simulator runs a panel cycle, near enough: a trace's time
// column is played at this rate.
constexpr double SIMULATOR_CYCLES_PER_SECOND = 18;

struct TraceOptions {
    std::filesystem::path gauges_dir;
    std::filesystem::path out_dir;
    std::optional<uint32_t> window;  // [WindowN]; none: the first window
    bool areas = false;
    double cycles_per_second = SIMULATOR_CYCLES_PER_SECOND;
    // Frames are encoded and written on this many worker threads while the
    // next rows play, each file exactly as the calling thread writes it; 0: on
    // the calling thread. Half the processors: on the example panel every
    // processor gave no more frames a second than half of them (panelhost
    // bench measures both), and the other half stays free for the rest of the
    // machine.
    unsigned frame_writers = std::max(1u, FrameWriter::processors() / 2);
    // Told as each row starts: how many of how many rows have played; none:
    // nobody is told.
    std::function<void(size_t done, size_t rows)> progress;
};

// "frame-0001.png" for the first of `rows` rows: at least four digits, more when
// the trace has more rows, so that the names sort in the order they are played.
std::string frame_name(size_t row, size_t rows);

// Throws Error, located where there is a line, when a file cannot be used.
void play_trace(Session& session, const std::filesystem::path& panel_file,
                const std::filesystem::path& trace_file, const TraceOptions& options);

}  // namespace host
