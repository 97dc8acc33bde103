// Scenario scripts: any text gives a script or an error naming a line.

#include "error.h"
#include "fuzz_target.h"
#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)designer::parse_script(input_text(data, size), "fuzz.script");
    } catch (const host::Error&) {
    }
    return 0;
}
