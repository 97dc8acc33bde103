// panel.cfg: any text gives a panel or an error naming a line.

#include "error.h"
#include "fuzz_target.h"
#include "panel_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)designer::parse_panel_config(input_text(data, size), "fuzz.cfg");
    } catch (const host::Error&) {
    }
    return 0;
}
