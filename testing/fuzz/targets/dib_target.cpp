// A bitmap resource as the host decodes it: any bytes give an image or an
// error, never a read past the bytes or an allocation past the ceiling.

#include <cstdlib>
#include <span>

#include "dib.h"
#include "error.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::Image image;
    try {
        image = host::decode_dib(std::span<const uint8_t>(data, size));
    } catch (const host::Error&) {
        return 0;
    }
    const uint64_t pixels = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
    if (image.width < 0 || image.height < 0 || pixels > host::MAX_BITMAP_PIXELS ||
        image.pixels.size() != pixels) {
        std::abort();  // a decoded image that breaks its own promises
    }
    host::make_black_transparent(image);
    return 0;
}
