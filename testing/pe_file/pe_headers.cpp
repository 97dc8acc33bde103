/*
 * Reads the headers and section bytes of a PE32 image, and is lenient where the layout rules need
 * to look at a bad file: raw data past the end of the file is cut short, while broken or truncated
 * headers still throw. Two helpers then describe the image in memory: section_extent gives a
 * section's size there, and image_word the 32-bit value found at an address.
 */
#include "pe_headers.h"

#include <algorithm>

PeHeaders read_pe_headers(ByteSpan file) {
    if (read_u16(file, 0, "DOS header") != DOS_SIGNATURE) throw_format_error("DOS header", "no MZ signature");
    PeHeaders pe{};
    pe.file_size = file.size();
    pe.pe_offset = read_u32(file, 0x3C, "DOS header");
    if (read_u32(file, pe.pe_offset, "PE signature") != PE_SIGNATURE)
        throw_format_error("PE signature", "missing at " + hex(pe.pe_offset));
    const ByteSpan coff = sub_bytes(file, uint64_t{pe.pe_offset} + 4, 20, "file header");
    const uint16_t section_count = read_u16(coff, 2, "file header");
    const uint16_t optional_size = read_u16(coff, 16, "file header");
    pe.characteristics = read_u16(coff, 18, "file header");
    const uint64_t optional_offset = uint64_t{pe.pe_offset} + 24;
    const ByteSpan optional = sub_bytes(file, optional_offset, optional_size, "optional header");
    if (read_u16(optional, 0, "optional header") != PE32_MAGIC)
        throw_format_error("optional header", "not a PE32 image");
    pe.entry_point_rva = read_u32(optional, 16, "optional header");
    pe.image_base = read_u32(optional, 28, "optional header");
    pe.section_alignment = read_u32(optional, 32, "optional header");
    pe.file_alignment = read_u32(optional, 36, "optional header");
    pe.image_size = read_u32(optional, 56, "optional header");
    pe.headers_size = read_u32(optional, 60, "optional header");
    const uint32_t directory_count = std::min<uint32_t>(read_u32(optional, 92, "optional header"), DIRECTORY_SLOTS);
    for (uint32_t i = 0; i < directory_count; ++i)
        pe.directories[i] = {read_u32(optional, 96 + 8 * i, "data directories"),
                             read_u32(optional, 100 + 8 * i, "data directories")};

    const uint64_t table = optional_offset + optional_size;
    // Kept as a file offset for comparison with SizeOfHeaders, which may claim less than the
    // section table needs.
    pe.headers_end = table + section_count * SECTION_HEADER_SIZE;
    const ByteSpan headers = sub_bytes(file, table, section_count * SECTION_HEADER_SIZE, "section table");
    for (uint16_t i = 0; i < section_count; ++i) {
        const ByteSpan header = headers.subspan(i * SECTION_HEADER_SIZE, SECTION_HEADER_SIZE);
        Section section{};
        // Names of the form "/offset" are left as they stand, so no symbol or string table is
        // needed here.
        section.name.assign(header.begin(), std::find(header.begin(), header.begin() + 8, uint8_t{0}));
        section.virtual_size = read_u32(header, 8, "section table");
        section.virtual_address = read_u32(header, 12, "section table");
        section.raw_size = read_u32(header, 16, "section table");
        section.raw_offset = read_u32(header, 20, "section table");
        section.characteristics = read_u32(header, 36, "section table");
        // Both ends are capped at the file's size, so begin never passes end. For raw data at
        // 0x400 of 0x400 bytes in a 0x600-byte file, contents gets 0x200 bytes while raw_size
        // keeps the declared 0x400.
        const uint64_t begin = std::min<uint64_t>(section.raw_offset, file.size());
        const uint64_t end = std::min<uint64_t>(uint64_t{section.raw_offset} + section.raw_size, file.size());
        section.contents.assign(file.begin() + static_cast<std::ptrdiff_t>(begin),
                                file.begin() + static_cast<std::ptrdiff_t>(end));
        pe.sections.push_back(std::move(section));
    }
    return pe;
}

// Some files leave the virtual size at zero; the raw size then counts as the size in memory.
uint32_t section_extent(const Section& section) {
    return section.virtual_size != 0 ? section.virtual_size : section.raw_size;
}

std::optional<uint32_t> image_word(const PeHeaders& pe, uint64_t rva) {
    const Section* section = section_containing(pe.sections, rva);
    if (section == nullptr) return std::nullopt;
    const uint64_t within = rva - section->virtual_address;
    // All four bytes must lie within the section's extent: with an extent of 0x1000, offset 0xFFC
    // is the last that works.
    if (within + 4 > section_extent(*section)) return std::nullopt;
    uint32_t word = 0;
    // Goes from the highest byte down to build a little-endian word. Bytes beyond the contents
    // count as zero, as in the zero-filled part of a loaded section: with 0x202 bytes held, the
    // word at 0x200 has only its low half from the file.
    for (unsigned i = 4; i-- > 0;) {
        const uint64_t at = within + i;
        word = word << 8 | (at < section->contents.size() ? section->contents[static_cast<std::size_t>(at)] : 0);
    }
    return word;
}
