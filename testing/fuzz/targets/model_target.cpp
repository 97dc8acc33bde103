// The simulator model file: any text gives a model or an error naming a line.

#include "error.h"
#include "fuzz_target.h"
#include "simulator_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::SimulatorModel model;
    try {
        (void)host::parse_model(input_text(data, size), "fuzz-model.txt", model);
    } catch (const host::Error&) {
    }
    return 0;
}
