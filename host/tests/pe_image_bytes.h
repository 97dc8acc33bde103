#pragma once

// A Windows module's image as the loader maps it (relative addresses are
// offsets into the bytes), built in memory for the tests: headers, one writable
// data section and a resource section holding RT_BITMAP resources.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace host_test {

struct MappedImage {
    std::vector<uint8_t> bytes;
    // Where the parts lie, for tests that damage them.
    uint32_t pe_header_at = 0;
    uint32_t section_table_at = 0;
    uint32_t resources_at = 0;                // the resource directory
    std::vector<uint32_t> bitmap_entries_at;  // each bitmap's data entry, in the order given
    uint32_t data_section_at = 0;             // the writable section
    uint32_t data_section_size = 0;
};

using Resource = std::pair<uint32_t, std::vector<uint8_t>>;  // id, bytes
MappedImage mapped_image(const std::vector<Resource>& bitmaps);

void put_u16(std::vector<uint8_t>& b, uint32_t at, uint16_t v);
void put_u32(std::vector<uint8_t>& b, uint32_t at, uint32_t v);

}  // namespace host_test
