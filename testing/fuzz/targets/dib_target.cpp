// A bitmap resource as the host decodes it: any bytes give an image or an
// error, never a read past the bytes or an allocation past the ceiling.

#include <cstdlib>
#include <span>

#include "dib.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::DecodedBitmap decoded = host::decode_dib(std::span<const uint8_t>(data, size));
    if (!decoded.ok()) return 0;
    const host::Image& image = decoded.image;
    const uint64_t pixels = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
    if (image.width < 0 || image.height < 0 || pixels > host::MAX_BITMAP_PIXELS ||
        image.pixels.size() != pixels) {
        std::abort();  // a decoded image that breaks its own promises
    }
    host::make_black_transparent(decoded.image);
    return 0;
}
