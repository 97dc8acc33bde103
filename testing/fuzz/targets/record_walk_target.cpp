// A module's records as the host and the inspection walk them, over a hostile
// image. The input is the image: its first word is the offset of the
// ImportTable, the Linkage follows it, and every word whose top 16 bits are set
// is a pointer to the offset its other bits give, so that inputs can build
// trees, lists and scales that point anywhere in the image, or past it.
// Any bytes give an inspection document or a host::Error, never a read outside
// the image.

#include <algorithm>
#include <cstring>
#include <vector>

#include "error.h"
#include "fuzz_target.h"
#include "inspect.h"
#include "module_check.h"
#include "record_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t word = sizeof(uintptr_t);
    if (size < word + sizeof(LINKAGE_VIEW)) return 0;
    std::vector<uintptr_t> image((size + word - 1) / word, 0);
    std::memcpy(image.data(), data, size);
    const size_t bytes = image.size() * word;
    const auto base = reinterpret_cast<uintptr_t>(image.data());
    constexpr uint64_t pointer_mark = 0xFFFF000000000000u;
    for (uintptr_t& w : image) {
        if ((w & pointer_mark) == pointer_mark) w = base + (w & ~pointer_mark);
    }
    const host::ModuleMemory memory({host::AddressRange{.begin = base, .end = base + bytes, .writable = true}});
    const auto* import_table = reinterpret_cast<const GAUGESIMPORT*>(image[0]);
    static_assert(sizeof(uintptr_t) == 8, "the pointer mark needs 64-bit words");
    const auto* linkage = reinterpret_cast<const LINKAGE_VIEW*>(image.data() + 1);
    try {
        host::check_module_records(memory, linkage, import_table);
        for (GAUGEHDR* gauge : host::gauge_table(linkage)) host::check_gauge_records(memory, gauge);
        (void)inspect::inspect_text(linkage, "fuzz.gau");
    } catch (const host::Error&) {
    }
    return 0;
}
