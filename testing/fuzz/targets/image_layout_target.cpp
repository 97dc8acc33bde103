// A loaded module's image as the host reads it: its layout from its own headers
// and its bitmap resources from its resource directory. Any bytes give a layout
// and resources inside the image, or a host::Error; which of its loader tables
// lie in sections that cannot be read is an answer for any layout.

#include <cstdlib>
#include <span>

#include "error.h"
#include "fuzz_target.h"
#include "pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> image(data, size);
    try {
        const host::ImageLayout layout = host::read_image_layout(image);
        (void)host::unreadable_loader_directory(layout);
        for (uint32_t id : {1u, 1000u, 1001u, 0x7FFFu}) {
            try {
                auto bytes = host::find_resource(image, layout, host::RESOURCE_TYPE_BITMAP, id);
                if (bytes && (bytes->data() < data || bytes->data() + bytes->size() > data + size)) {
                    std::abort();  // a resource said to lie outside the image
                }
            } catch (const host::Error&) {
            }
        }
    } catch (const host::Error&) {
    }
    return 0;
}
