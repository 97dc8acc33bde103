// The test suite's reader of built modules (testing/pe_file): any bytes give a
// description or a PeFormatError, never a read out of bounds.

#include "byte_reader.h"
#include "fuzz_target.h"
#include "pe_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan bytes(data, size);
    try {
        read_pe_file(bytes);
    } catch (const PeFormatError&) {
    }
    try {
        read_bitmap_info(bytes);
    } catch (const PeFormatError&) {
    }
    try {
        read_version_info(bytes);
    } catch (const PeFormatError&) {
    }
    return 0;
}
