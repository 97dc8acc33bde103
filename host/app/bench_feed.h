#pragma once

// The live feed's figures in panelhost bench: the parse cost of a datagram of
// the full variable set against a memcpy of it, the cycles from a datagram's
// arrival to a changed window picture, and what panelfeed.gau adds to a panel
// cycle.

#include <functional>
#include <optional>

#include "bench.h"
#include "image.h"

namespace host {

struct FeedFigures {
    double parse_x_memcpy = 0;
    double take_x_memcpy = 0;               // parsed and applied to a model
    int latency_cycles = 0;                 // the most of all the datagrams sent
    std::optional<double> panelfeed_share;  // of the panel's moving cycle
};

// Prints the section; `draw` draws the window picture a live window shows.
FeedFigures report_feed(Session& s, const std::function<Image()>& draw, const BenchOptions& o);

}  // namespace host
