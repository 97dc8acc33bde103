// Flight traces: any text gives a trace or an error naming a line, and a
// trace's cycles stay within the limit of one run.

#include <cstdlib>

#include "error.h"
#include "fuzz_target.h"
#include "run_limits.h"
#include "trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const designer::Trace trace = designer::parse_trace(input_text(data, size), "fuzz.csv");
        // At the simulator's rate, a play of it runs at most MAX_CYCLES
        // cycles, or the trace is refused at a line.
        uint64_t total = 0;
        for (uint32_t n : designer::cycles_per_row(trace, 18, "fuzz.csv")) total += n;
        if (total > uint64_t{host::MAX_CYCLES} + 1) std::abort();
    } catch (const host::Error&) {
    }
    return 0;
}
