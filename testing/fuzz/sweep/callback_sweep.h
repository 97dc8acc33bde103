#pragma once

// The callback sweep: every callback of a module's gauges (element callbacks,
// mouse functions and the update routines that drive them) called with every
// special value and a stream of random bit patterns, each string element's text
// in a buffer of exactly max_chars + 1 bytes between two canaries. Built under
// AddressSanitizer and UndefinedBehaviorSanitizer set to stop at the first fault,
// so a write past the canaries or any undefined behaviour ends the sweep with the
// sanitizer's report; what stays inside the canaries is counted.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gauge_header.h"

namespace sweep {

struct Options {
    uint64_t random_calls = 100000;  // per callback, after the special values
    uint64_t seed = 1;
    // The callbacks of the module, numbered in sweep order, are shared out into
    // `parts` parts; this run sweeps those whose number % parts is `part`.
    uint32_t part = 0;
    uint32_t parts = 1;
    // Inputs at which a callback of this module changes its behaviour, in the
    // units the callback is given; each is passed with its neighbours.
    std::vector<double> thresholds;
};

struct CallbackCount {
    std::string name;        // "talvik: string 4 value_callback"
    uint64_t calls = 0;
    uint64_t overruns = 0;   // a canary beside some text buffer changed
    uint64_t overlong = 0;   // a text without its zero inside max_chars + 1 bytes
};

struct Report {
    std::vector<CallbackCount> callbacks;
    uint64_t calls() const;
    uint64_t overruns() const;
    uint64_t overlong() const;
};

// Installs each gauge of the module in turn through its own routines, against
// the sweep's host table (stored into `import_table`), sweeps its callbacks and
// kills it.
Report sweep_module(GAUGEHDR* const* gauge_table, GAUGESIMPORT& import_table,
                    const Options& options);

// One line per callback, then the totals and the undefined-behaviour count.
void print_report(const Report& report, std::FILE* out);

}  // namespace sweep
