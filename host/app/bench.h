#pragma once

// panelhost bench: how fast the host draws, each figure set against what the
// same process does in a memcpy of the same bytes (or the callbacks' own time),
// so that the ratios mean the same on any machine.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datagram_socket.h"
#include "session.h"

namespace host {

struct BenchOptions {
    std::filesystem::path gauges_dir;            // every .gau in it
    std::optional<std::filesystem::path> panel;  // a panel.cfg instead of the built-in panel
    std::optional<uint32_t> window;              // its [WindowNN]; none: the first
    double scale = 1.0;                          // the built-in panel's gauges drawn this large
    double seconds = 0.5;                        // per figure
    // Where panelfeed.gau is (the live feed's sender), and how to open the
    // socket its datagrams go to; without either its figure is left out.
    std::filesystem::path extras_dir;
    std::unique_ptr<feed::DatagramSocket> (*open_datagram_socket)(const feed::FeedAddress&) =
        nullptr;
};

// Prints the report on standard output; returns the exit code.
int run_bench(Session& session, const BenchOptions& options);

// Every variable an element of the placed gauges names gets a new value each
// cycle, so that every needle moves and every readout changes: variable k
// follows 50 + 45 sin(0.013 cycle + k), turned on by one rotation a cycle,
// since a sine for each variable was a few percent of a moving cycle's time.
struct Mover {
    std::vector<uint32_t> ids;
    uint64_t cycle = 0;
    std::vector<std::pair<double, double>> phases;  // sine and cosine of each variable's angle
    void step(Session& s);
};
std::vector<uint32_t> element_variables(Session& s);

}  // namespace host
