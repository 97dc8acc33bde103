#pragma once

// Plays a flight trace on a panel: one trace row per panel cycle. Each cycle
// sets the row's variables, runs the cycle and writes one numbered frame,
// OUT_DIR/frame-0001.png, frame-0002.png, ..., that other tools can join into
// an animation.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "session.h"

namespace host {

struct TraceOptions {
    std::filesystem::path gauges_dir;
    std::filesystem::path out_dir;
    std::optional<uint32_t> window;  // [WindowN]; none: the first window
    bool areas = false;
};

// "frame-0001.png" for the first of `rows` rows: at least four digits, more when
// the trace has more rows, so that the names sort in the order they are played.
std::string frame_name(size_t row, size_t rows);

// Throws Error, located where there is a line, when a file cannot be used.
void play_trace(Session& session, const std::filesystem::path& panel_file, const std::filesystem::path& trace_file,
                const TraceOptions& options);

}  // namespace host
