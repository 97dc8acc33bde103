/*
 * Builds a small 32-bit PE image in a zeroed byte buffer, laid out by relative address as a loaded
 * module would be. The offsets of the resource tree are worked out first, because the total size
 * has to be known before the buffer is allocated. Headers, section table and resource directory
 * are then filled in through the little-endian writers, which tests can also use to damage the
 * result. The offsets kept in the returned struct tell those tests where to write.
 */
#include "pe_image_bytes.h"

namespace host_test {

using std::size_t;

// Stores the low byte first, as PE fields are stored. Indexing is unchecked, so at + 1 must lie
// inside b.
void put_u16(std::vector<uint8_t>& b, uint32_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

namespace {
constexpr uint32_t PAGE = 0x1000;
// Whole pages stay as they are: 0x1000 gives 0x1000, 0x1001 gives 0x2000 and 0 gives 0.
uint32_t round_up(uint32_t v) { return (v + PAGE - 1) / PAGE * PAGE; }
}  // namespace

MappedImage mapped_image(const std::vector<Resource>& bitmaps) {
    MappedImage m;
    const uint32_t count = static_cast<uint32_t>(bitmaps.size());
    // The resource directory: root (one type), the bitmap type's directory (one
    // entry per id), one language directory per id, then the data entries and
    // the data.
    const uint32_t type_dir = 16 + 8;
    // With two bitmaps the language directories start at 24 + 16 + 16 = 56, the data entries at
    // 104 and the data at 136.
    const uint32_t language_dirs = type_dir + 16 + 8 * count;
    const uint32_t data_entries = language_dirs + (16 + 8) * count;
    uint32_t data_at = data_entries + 16 * count;
    uint32_t resources_size = data_at;
    for (const Resource& r : bitmaps)
        resources_size += static_cast<uint32_t>((r.second.size() + 3) / 4 * 4);

    m.data_section_at = PAGE;
    m.data_section_size = PAGE;
    m.resources_at = 2 * PAGE;
    const uint32_t image_size = m.resources_at + round_up(resources_size);
    m.bytes.assign(image_size, 0);
    auto& b = m.bytes;

    b[0] = 'M';
    b[1] = 'Z';
    m.pe_header_at = 0x80;
    put_u32(b, 0x3C, m.pe_header_at);
    const uint32_t pe = m.pe_header_at;
    put_u32(b, pe, 0x00004550);
    put_u16(b, pe + 4, 0x14C);  // i386
    put_u16(b, pe + 6, 2);      // sections
    // The optional header's size: 96 fixed bytes and 16 directories of 8 bytes make 224, which
    // puts the section table at 0x178.
    put_u16(b, pe + 20, 96 + 16 * 8);
    put_u16(b, pe + 22, 0x2102);  // a 32-bit DLL
    const uint32_t opt = pe + 24;
    put_u16(b, opt, 0x10B);
    put_u32(b, opt + 32, PAGE);   // section alignment
    put_u32(b, opt + 36, 0x200);  // file alignment
    put_u32(b, opt + 56, image_size);
    put_u32(b, opt + 60, 0x400);  // headers
    put_u32(b, opt + 92, 16);     // data directories
    put_u32(b, opt + 96 + 8 * 2, m.resources_at);
    put_u32(b, opt + 100 + 8 * 2, resources_size);

    m.section_table_at = opt + 96 + 16 * 8;
    struct Section {
        const char* name;
        uint32_t address, size, flags;
    };
    const Section sections[] = {{".data", m.data_section_at, m.data_section_size, 0xC0000040u},
                                {".rsrc", m.resources_at, resources_size, 0x40000040u}};
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t s = m.section_table_at + 40 * i;
        for (int c = 0; sections[i].name[c] != '\0'; ++c)
            b[s + c] = static_cast<uint8_t>(sections[i].name[c]);
        put_u32(b, s + 8, sections[i].size);
        put_u32(b, s + 12, sections[i].address);
        put_u32(b, s + 16, round_up(sections[i].size));
        put_u32(b, s + 36, sections[i].flags);
    }

    const uint32_t r = m.resources_at;
    put_u16(b, r + 14, 1);
    put_u32(b, r + 16, 2);  // RT_BITMAP
    // The top bit marks a subdirectory; the rest is an offset from the start of the resource
    // directory.
    put_u32(b, r + 20, 0x80000000u | type_dir);
    put_u16(b, r + type_dir + 14, static_cast<uint16_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t language_dir = language_dirs + 24 * i;
        put_u32(b, r + type_dir + 16 + 8 * i, bitmaps[i].first);
        put_u32(b, r + type_dir + 20 + 8 * i, 0x80000000u | language_dir);
        put_u16(b, r + language_dir + 14, 1);
        put_u32(b, r + language_dir + 16, 0x409);
        const uint32_t entry = data_entries + 16 * i;
        put_u32(b, r + language_dir + 20, entry);
        const std::vector<uint8_t>& data = bitmaps[i].second;
        // Unlike the offsets in the directory, a data entry holds an address relative to the
        // image, hence the added r.
        put_u32(b, r + entry, r + data_at);
        put_u32(b, r + entry + 4, static_cast<uint32_t>(data.size()));
        m.bitmap_entries_at.push_back(r + entry);
        for (size_t k = 0; k < data.size(); ++k) b[r + data_at + k] = data[k];
        // Has to advance by the same four-byte rounding that went into resources_size, or the data
        // would not end where the section does.
        data_at += static_cast<uint32_t>((data.size() + 3) / 4 * 4);
    }
    return m;
}

}  // namespace host_test
