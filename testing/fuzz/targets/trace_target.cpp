// Flight traces: any text gives a trace or an error naming a line.

#include "error.h"
#include "fuzz_target.h"
#include "trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)designer::parse_trace(input_text(data, size), "fuzz.csv");
    } catch (const host::Error&) {
    }
    return 0;
}
